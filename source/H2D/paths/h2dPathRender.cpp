// The path's debug drawing (debug mode 2): its curve or straight segments around the ring and a
// small square at every node.
#include "H2D/paths/h2dPath.h"

#include "H2D/scene/h2dSceneGraph.h"
#include "gl/glEntryPoints.h"
#include "math/mMathFn.h"

// Draws the debug view before handing over to the parent's rendering, and only when the scene's
// debug mode 2 is on and the path has nodes. renderPath joins each node to the one wrapIndex gives
// after it, so the last leads back to the first, then marks the nodes. A path type other than
// Linear, Bezier or Catmull gets markers but no lines.
void h2dPath::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   if (getSceneGraph() && getSceneGraph()->getDebugOn(2) && !mNodes.empty())
      renderPath();
   Parent::renderObject(viewRect, clipRect);
}

void h2dPath::renderPath() const
{
   glDisable(GL_TEXTURE_2D);
   glColor3f(0.0f, 255.0f, 255.0f);
   glBegin(GL_LINES);
   for (S32 from = 0; from < S32(mNodes.size()); ++from)
   {
      const S32 to = wrapIndex(from + 1);
      if (mPathType == Linear)
      {
         glVertex2f(mNodes[from].position.x, mNodes[from].position.y);
         glVertex2f(mNodes[to].position.x, mNodes[to].position.y);
      }
      else if (mPathType == Bezier || mPathType == Catmull)
      {
         h2dVector previous = mNodes[from].position;
         // The limit lies just past 1 so that rounding in the repeated additions of 0.01 cannot
         // cut the curve short of its end.
         for (F32 t = 0.0f; t < 1.01f; t += 0.01f)
         {
            const h2dVector point = mPathType == Bezier ? bezierPoint(from, to, 1, t) : catmullPoint(from, to, 1, t);
            glVertex2f(previous.x, previous.y);
            glVertex2f(point.x, point.y);
            previous = point;
         }
      }
   }
   glEnd();

   for (const Node& node : mNodes)
   {
      const F32 angle = mPathType == Bezier ? mDegToRad(node.rotation) : 0.0f;
      // The marker size is half a side: at angle 0 and size 2, c is 2 and s is 0, so the corners
      // lie 2 units out on both axes.
      const F32 c = mCosF(angle) * mNodeMarkerSize;
      const F32 s = mSinF(angle) * mNodeMarkerSize;
      glBegin(GL_LINE_LOOP);
      // The square's corners (-1, -1), (1, -1), (1, 1), (-1, 1) turned by the node's rotation.
      glVertex2f(node.position.x - c + s, node.position.y - s - c);
      glVertex2f(node.position.x + c + s, node.position.y + s - c);
      glVertex2f(node.position.x + c - s, node.position.y + s + c);
      glVertex2f(node.position.x - c - s, node.position.y - s + c);
      glEnd();
   }
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
