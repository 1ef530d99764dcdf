// One textured quad in immediate mode.
#include "H2D/scene/h2dTexturedQuad.h"

#include "gl/glEntryPoints.h"

// Sends four corners in order, each with its texture coordinate set before the vertex, because
// glVertex2f takes the coordinate current at that moment.
void h2dDrawTexturedQuad(const h2dVector corners[4], F32 left, F32 top, F32 right, F32 bottom)
{
   const F32 texture[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
   glBegin(GL_QUADS);
   for (U32 i = 0; i < 4; i++)
   {
      glTexCoord2f(texture[i][0], texture[i][1]);
      glVertex2f(corners[i].x, corners[i].y);
   }
   glEnd();
}
