// The debug overlays every scene object draws after itself: its quad and bounds, sort point,
// collision shape, contact history, link points, mount lines and world limit, chosen by the
// object's debug modes together with its graph's; and the script methods that set the modes.
#include "H2D/base/h2dArguments.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "gl/glEntryPoints.h"
#include "platform/platformString.h"

namespace
{
enum DebugMode : U32
{
   DebugQuad = 1,
   DebugLinkPoints = 2,
   DebugMountLines = 3,
   DebugWorldLimit = 4,
   DebugCollision = 5,
   DebugContactHistory = 6,
   DebugSortPoint = 7,
   DebugHighestMode = 7,
};

bool hasMode(U32 modes, DebugMode mode)
{
   return (modes & (1u << mode)) != 0;
}

void vertex(const h2dVector& point)
{
   glVertex2f(point.x, point.y);
}

void line(const h2dVector& from, const h2dVector& to)
{
   vertex(from);
   vertex(to);
}

void lineLoop(const h2dVector* corners)
{
   glBegin(GL_LINE_LOOP);
   for (U32 i = 0; i < 4; i++)
      vertex(corners[i]);
   glEnd();
}

// The two diagonals of a square of half size e around the point, or the two axes through it.
void crossMark(const h2dVector& at, F32 e, bool diagonal)
{
   glBegin(GL_LINES);
   if (diagonal)
   {
      line(h2dVector(at.x - e, at.y - e), h2dVector(at.x + e, at.y + e));
      line(h2dVector(at.x - e, at.y + e), h2dVector(at.x + e, at.y - e));
   }
   else
   {
      line(h2dVector(at.x - e, at.y), h2dVector(at.x + e, at.y));
      line(h2dVector(at.x, at.y - e), h2dVector(at.x, at.y + e));
   }
   glEnd();
}

// Reads debug mode numbers into a mask: one argument holding the list, or one number each. The
// refusals name the method; false after the count warning.
bool readDebugModes(S32 argc, const char** argv, const char* method, U32 maxCount, U32& modes)
{
   const U32 count = h2dStringElementCount(argv[2]);
   if (count == 0 || (maxCount && argc == 3 && count > maxCount))
   {
      Con::warnf("h2dSceneObject::%s() - Invalid number of parameters!", method);
      return false;
   }
   char refusal[128];
   strFormat(refusal, sizeof(refusal), "h2dSceneObject::%s() - Invalid debug mode specified (%%d); skipped!", method);
   modes = h2dReadNumberMask(argc, argv, DebugHighestMode, refusal);
   return true;
}
} // namespace

void h2dSceneObject::renderObject(const RectF&, const RectF&)
{
   if (!mpSceneGraph)
      return;
   const U32 modes = mDebugModes | mpSceneGraph->getDebugMask();
   if (modes <= 1)
      return;
   glDisable(GL_BLEND);
   const F32 e = mMinF(0.2f * mWorldBounds[2], 0.2f * mWorldBounds[3]);

   if (hasMode(modes, DebugQuad))
   {
      glColor3ub(0, 255, 255);
      lineLoop(mWorldCorners);
      const F32* b = mWorldBounds;
      const h2dVector bounds[4] = {h2dVector(b[0], b[1]), h2dVector(b[0] + b[2], b[1]),
                                   h2dVector(b[0] + b[2], b[1] + b[3]), h2dVector(b[0], b[1] + b[3])};
      glColor3ub(0, 128, 128);
      lineLoop(bounds);
   }
   if (hasMode(modes, DebugSortPoint))
   {
      glColor3ub(128, 0, 128);
      crossMark(getSortPosition(), e, true);
   }
   if (hasMode(modes, DebugCollision) && (getCollisionActiveSend() || getCollisionActiveReceive()))
   {
      glColor3ub(0, 255, 0);
      mPhysics.renderCollisionBounds();
   }
   if (hasMode(modes, DebugContactHistory))
   {
      mPhysics.setContactHistoryEnabled(true);
      mPhysics.renderContactHistory();
   }
   else if (mPhysics.getContactHistoryEnabled())
      mPhysics.setContactHistoryEnabled(false);
   if (hasMode(modes, DebugLinkPoints) && !getLinkPoints().empty())
   {
      glColor3ub(255, 255, 0);
      for (const LinkPoint& point : getLinkPoints())
         crossMark(point.worldPosition, e, false);
   }
   if (hasMode(modes, DebugMountLines) && mMount.parent)
   {
      if (const LinkPoint* point = mMount.parent->findLinkPoint(mMount.nodeId))
      {
         glBegin(GL_LINES);
         glColor3ub(255, 0, 0);
         line(mPhysics.getPosition(), point->worldPosition);
         glColor3ub(255, 0, 128);
         line(mMount.parent->getPhysics().getPosition(), point->worldPosition);
         glEnd();
      }
   }
   if (hasMode(modes, DebugWorldLimit) && mWorldLimit.mode != WorldLimitOff)
   {
      const h2dVector corners[4] = {mWorldLimit.min, h2dVector(mWorldLimit.max.x, mWorldLimit.min.y), mWorldLimit.max,
                                    h2dVector(mWorldLimit.min.x, mWorldLimit.max.y)};
      glColor3ub(255, 255, 255);
      lineLoop(corners);
   }
}

ConsoleMethod(h2dSceneObject, setDebugOn, void, 3, 10, "(debugMode) Adds debug drawing modes 0 to 7.")
{
   U32 modes = 0;
   if (readDebugModes(argc, argv, "setDebugOn", 8, modes))
      object->setDebugModes(object->getDebugModes() | modes);
}

ConsoleMethod(h2dSceneObject, setDebugOff, void, 3, 10, "(debugMask) Removes debug drawing modes 0 to 7.")
{
   U32 modes = 0;
   if (readDebugModes(argc, argv, "setDebugOff", 0, modes))
      object->setDebugModes(object->getDebugModes() & ~modes);
}
