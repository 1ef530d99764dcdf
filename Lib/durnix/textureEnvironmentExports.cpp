// The texture environment and texture-coordinate generation of the active unit.
#include "durnix/glExports.h"

#include "durnix/debugOutput.h"
#include "durnix/renderState.h"
#include "durnix/vertexBatch.h"

// Keeps the texture environment and coordinate generation settings in gContext, the modes and
// planes separately for each unit. A new mode or combine source clears textureStateApplied, so
// that preDrawSetup prepares the stages again; a new plane raises textureMatrixChanged instead.
// The constant colour is shared by the units: glTexEnvfv only stores it, and a later glTexEnvi
// choosing GL_CONSTANT_EXT sends it to the device.
void glTexEnvi(GLenum, GLenum name, GLint value)
{
   D3DGLContext& c = gContext;
   const GLenum choice = GLenum(value);
   switch (name)
   {
   case GL_TEXTURE_ENV_MODE:
      c.envMode[c.activeUnit] = choice;
      c.textureStateApplied = false;
      return;
   case GL_SOURCE2_RGB_EXT:
   case GL_SOURCE0_ALPHA_EXT:
      if (choice == GL_CONSTANT_EXT && haveDevice())
         c.device->SetRenderState(D3DRS_TEXTUREFACTOR, c.envColor);
      if (name == GL_SOURCE2_RGB_EXT)
      {
         c.combineSource = choice;
         c.textureStateApplied = false;
      }
      return;
   case GL_TEXTURE_ENV_COLOR:
      wrapperMessage("Wrapper: GL_TEXTURE_ENV_COLOR not implemented\n");
      return;
   default:
      return;
   }
}

void glTexEnvf(GLenum target, GLenum name, GLfloat value)
{
   glTexEnvi(target, name, glIntegerParameter(value));
}

void glTexEnvfv(GLenum, GLenum, const GLfloat* values)
{
   gContext.envColor = packColor(values[0], values[1], values[2], values[3]);
}

void glGetTexEnviv(GLenum, GLenum name, GLint* values)
{
   if (name == GL_TEXTURE_ENV_MODE)
      values[0] = GLint(gContext.envMode[gContext.activeUnit]);
   else
      wrapperMessage("Wrapper: GL_TEXTURE_ENV_COLOR not implemented\n");
}

void glTexGeni(GLenum, GLenum, GLint mode)
{
   D3DGLContext& c = gContext;
   const U32 unit = c.activeUnit;
   // The coordinate argument is ignored: one mode serves the whole unit.
   c.texGenMode[unit] = GLenum(mode);
   if (!haveDevice())
      return;
   applyTexCoordIndex(unit);
   // Two coordinates, s and t, go through the texture matrix.
   c.device->SetTextureStageState(unit, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
}

void glTexGenfv(GLenum coord, GLenum, const GLfloat* plane)
{
   D3DGLContext& c = gContext;
   F32* target = coord == GL_S ? c.texGenS[c.activeUnit] : (coord == GL_T ? c.texGenT[c.activeUnit] : nullptr);
   if (!target)
   {
      wrapperMessage("Wrapper: TexGen coordinate unsupported: %x\n", coord);
      return;
   }
   for (U32 i = 0; i < 4; i++)
      target[i] = plane[i];
   // Makes buildObjectLinearTransform rebuild its matrix from the planes, even if the world matrix
   // has not moved.
   c.textureMatrixChanged = true;
}
