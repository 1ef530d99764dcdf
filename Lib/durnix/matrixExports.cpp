// GL matrix modes on the device's transforms: modelview is the world matrix, projection the
// projection matrix, texture the first texture matrix; the push/pop stacks and the queries.
#include "durnix/glExports.h"

#include "d3d9/d3dx9.h"
#include "durnix/d3dGLContext.h"
#include "durnix/debugOutput.h"

#include <cmath>
#include <cstring>

namespace
{
bool inTextureMode()
{
   return gContext.matrixMode == D3DTS_TEXTURE0;
}

// The stack of the current mode; null before the first glMatrixMode.
MatrixStack* currentStack()
{
   switch (gContext.matrixMode)
   {
   case D3DTS_WORLD:
      return &gContext.worldStack;
   case D3DTS_PROJECTION:
      return &gContext.projectionStack;
   case D3DTS_TEXTURE0:
      return &gContext.textureStack;
   default:
      return nullptr;
   }
}

// Whether a matrix call has a device and a mode to work on.
bool matrixReady()
{
   return haveDevice() && currentStack() != nullptr;
}

// The matrix GL keeps for modes whose device matrix the library may change behind GL's back
// (texture generation and the scissor box); null for the modelview.
D3DMATRIX* keptMatrix()
{
   if (inTextureMode())
      return &gContext.glTextureMatrix;
   if (gContext.matrixMode == D3DTS_PROJECTION)
      return &gContext.glProjection;
   return nullptr;
}

// What every change of the current matrix is followed by.
void afterChange()
{
   if (gContext.matrixMode == D3DTS_WORLD)
      gContext.worldChanged = true;
   else if (D3DMATRIX* kept = keptMatrix())
   {
      gContext.device->GetTransform(gContext.matrixMode, kept);
      if (inTextureMode())
         gContext.textureMatrixChanged = true;
      // The device's projection is made from GL's with the viewport in force when drawing (the
      // half-pixel shift of 2D drawing and the scissor box): the next draw makes it anew.
      else
         gContext.viewportDirty = true;
   }
}

// Multiplies the current matrix by m on GL's side (current x m for column vectors). The product
// starts from the matrix as GL built it, not from what the library combined into the device's.
void multiplyCurrent(const D3DMATRIX& m)
{
   if (const D3DMATRIX* kept = keptMatrix())
      gContext.device->SetTransform(gContext.matrixMode, kept);
   gContext.device->MultiplyTransform(gContext.matrixMode, &m);
   afterChange();
}

D3DMATRIX fromGL(const GLfloat* m)
{
   D3DMATRIX matrix;
   std::memcpy(matrix.m, m, sizeof(matrix.m));
   return matrix;
}

// Rotation by angle degrees about the axis (x, y, z) of any length but zero.
bool rotationMatrix(F32 angle, F32 x, F32 y, F32 z, D3DMATRIX& out)
{
   static const F64 pi = 4.0 * std::atan(1.0);
   const F64 length = std::sqrt(F64(x) * x + F64(y) * y + F64(z) * z);
   if (!(length > 0) || !std::isfinite(length))
      return false;
   const F64 ux = x / length, uy = y / length, uz = z / length;
   const F64 radians = angle * pi / 180.0;
   const F64 c = std::cos(radians), s = std::sin(radians), t = 1 - c;
   // GL's rotation R (column vectors) stored so that element ij is R[j][i].
   const F64 r[3][3] = {{ux * ux * t + c, ux * uy * t - uz * s, ux * uz * t + uy * s},
                        {uy * ux * t + uz * s, uy * uy * t + c, uy * uz * t - ux * s},
                        {uz * ux * t - uy * s, uz * uy * t + ux * s, uz * uz * t + c}};
   out = D3DMATRIX{};
   for (U32 i = 0; i < 3; i++)
      for (U32 j = 0; j < 3; j++)
         out.m[i][j] = F32(r[j][i]);
   out._44 = 1;
   return true;
}

bool validVolume(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
   return left != right && bottom != top && zNear != zFar && std::isfinite(left + right + bottom + top + zNear + zFar);
}

void writeMatrix(const D3DMATRIX& matrix, GLfloat* out)
{
   std::memcpy(out, matrix.m, sizeof(matrix.m));
}
} // namespace

void glMatrixMode(GLenum mode)
{
   gContext.matrixMode = mode == GL_MODELVIEW ? D3DTS_WORLD : (mode == GL_PROJECTION ? D3DTS_PROJECTION : D3DTS_TEXTURE0);
}

void glLoadIdentity()
{
   if (!matrixReady())
      return;
   const D3DMATRIX identity = d3dIdentityMatrix();
   gContext.device->SetTransform(gContext.matrixMode, &identity);
   afterChange();
}

void glLoadMatrixf(const GLfloat* m)
{
   if (!matrixReady() || !m)
      return;
   D3DMATRIX matrix = fromGL(m);
   if (gContext.matrixMode == D3DTS_PROJECTION)
   {
      // GL's clip depth runs from -w to w, Direct3D's from 0 to w: the depth column becomes the
      // mean of the depth and w columns.
      for (U32 row = 0; row < 4; row++)
         matrix.m[row][2] = (matrix.m[row][2] + matrix.m[row][3]) * 0.5f;
   }
   gContext.device->SetTransform(gContext.matrixMode, &matrix);
   afterChange();
}

void glMultMatrixf(const GLfloat* m)
{
   if (!matrixReady() || !m)
      return;
   multiplyCurrent(fromGL(m));
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z)
{
   if (!matrixReady())
      return;
   D3DMATRIX matrix = d3dIdentityMatrix();
   matrix._41 = x;
   matrix._42 = y;
   matrix._43 = z;
   multiplyCurrent(matrix);
}

void glScalef(GLfloat x, GLfloat y, GLfloat z)
{
   if (!matrixReady())
      return;
   D3DMATRIX matrix = {};
   matrix._11 = x;
   matrix._22 = y;
   matrix._33 = z;
   matrix._44 = 1;
   multiplyCurrent(matrix);
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
   D3DMATRIX matrix;
   if (!matrixReady() || !rotationMatrix(angle, x, y, z, matrix))
      return;
   multiplyCurrent(matrix);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
   if (!matrixReady())
      return;
   if (!validVolume(left, right, bottom, top, zNear, zFar))
   {
      wrapperMessage("Wrapper: glOrtho with an empty volume\n");
      return;
   }
   D3DMATRIX matrix = {};
   matrix._11 = F32(2 / (right - left));
   matrix._41 = F32(-(right + left) / (right - left));
   matrix._22 = F32(2 / (top - bottom));
   matrix._42 = F32(-(top + bottom) / (top - bottom));
   // Depth from near to far becomes Direct3D's 0 to 1.
   matrix._33 = F32(-1 / (zFar - zNear));
   matrix._43 = F32(-zNear / (zFar - zNear));
   matrix._44 = 1;
   multiplyCurrent(matrix);
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar)
{
   if (!matrixReady())
      return;
   if (!validVolume(left, right, bottom, top, zNear, zFar) || zNear <= 0 || zFar <= 0)
   {
      wrapperMessage("Wrapper: glFrustum with an empty volume\n");
      return;
   }
   D3DMATRIX matrix = {};
   matrix._11 = F32(2 * zNear / (right - left));
   matrix._31 = F32((right + left) / (right - left));
   matrix._22 = F32(2 * zNear / (top - bottom));
   matrix._32 = F32((top + bottom) / (top - bottom));
   matrix._33 = F32(-zFar / (zFar - zNear));
   matrix._43 = F32(-zNear * zFar / (zFar - zNear));
   matrix._34 = -1;
   multiplyCurrent(matrix);
}

void glPushMatrix()
{
   if (!matrixReady())
      return;
   if (const D3DMATRIX* kept = keptMatrix())
   {
      currentStack()->push(*kept);
      return;
   }
   D3DMATRIX current;
   gContext.device->GetTransform(gContext.matrixMode, &current);
   currentStack()->push(current);
}

void glPopMatrix()
{
   if (!matrixReady())
      return;
   D3DMATRIX top;
   if (!currentStack()->pop(top))
   {
      wrapperMessage("Wrapper: glPopMatrix on an empty stack\n");
      return;
   }
   gContext.device->SetTransform(gContext.matrixMode, &top);
   afterChange();
}

void glGetFloatv(GLenum name, GLfloat* values)
{
   if (!values)
      return;
   D3DMATRIX matrix;
   switch (name)
   {
   case GL_MODELVIEW_MATRIX:
   case GL_PROJECTION_MATRIX:
      if (!haveDevice())
         return;
      if (name == GL_PROJECTION_MATRIX)
         matrix = gContext.glProjection;
      else
         gContext.device->GetTransform(D3DTS_WORLD, &matrix);
      writeMatrix(matrix, values);
      return;
   case GL_TEXTURE_MATRIX:
      writeMatrix(gContext.glTextureMatrix, values);
      return;
   case GL_FOG_COLOR:
   case GL_COLOR_CLEAR_VALUE:
   {
      const D3DCOLOR color = name == GL_FOG_COLOR ? gContext.fogColor : gContext.clearColor;
      values[0] = F32((color >> 16) & 255) / 255;
      values[1] = F32((color >> 8) & 255) / 255;
      values[2] = F32(color & 255) / 255;
      values[3] = F32(color >> 24) / 255;
      return;
   }
   case GL_LINE_WIDTH:
      // Lines are drawn one pixel wide whatever glLineWidth asked.
      values[0] = 1;
      return;
   case GL_BLEND_COLOR_EXT:
      // The constant blend colour is not offered: it stays GL's default.
      values[0] = values[1] = values[2] = values[3] = 0;
      return;
   default:
      unknownQueryMessage("Wrapper: Unimplemented GetFloatv query\n", name);
      return;
   }
}

void glGetDoublev(GLenum name, GLdouble* values)
{
   if (!values)
      return;
   if (name != GL_MODELVIEW_MATRIX && name != GL_PROJECTION_MATRIX)
   {
      unknownQueryMessage("Wrapper: Unimplemented GetDoublev query\n", name);
      return;
   }
   GLfloat matrix[16];
   glGetFloatv(name, matrix);
   if (!haveDevice())
      return;
   for (U32 i = 0; i < 16; i++)
      values[i] = matrix[i];
}

void glGetIntegerv(GLenum name, GLint* values)
{
   if (!values)
      return;
   switch (name)
   {
   case GL_MODELVIEW_STACK_DEPTH:
      *values = gContext.worldStack.count() + 1;
      return;
   case GL_PROJECTION_STACK_DEPTH:
      *values = gContext.projectionStack.count() + 1;
      return;
   case GL_TEXTURE_STACK_DEPTH:
      *values = gContext.textureStack.count() + 1;
      return;
   case GL_MAX_LIGHTS:
      *values = GLint(lightCount);
      return;
   case GL_MAX_TEXTURE_SIZE:
      *values = GLint(gContext.caps.MaxTextureWidth > gContext.caps.MaxTextureHeight ? gContext.caps.MaxTextureWidth
                                                                                       : gContext.caps.MaxTextureHeight);
      return;
   case GL_MAX_TEXTURE_UNITS_ARB:
      *values = gContext.multitexture ? 2 : 1;
      return;
   case GL_VIEWPORT:
      for (U32 i = 0; i < 4; i++)
         values[i] = gContext.viewport[i];
      return;
   case GL_MAX_VIEWPORT_DIMS:
      // A viewport is shown within the window's client area only.
      values[0] = gContext.clientWidth;
      values[1] = gContext.clientHeight;
      return;
   case GL_POLYGON_MODE:
      values[0] = values[1] = GLint(gContext.polygonMode);
      return;
   default:
      unknownQueryMessage("Wrapper: Unimplemented GetIntegerv query\n", name);
      return;
   }
}
