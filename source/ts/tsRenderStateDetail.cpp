// The detail-map methods of the shape render state: the choice of a method, the extra texture
// units of the one-pass methods and the second pass of the two-pass method.
#include <cmath>

#include "gl/glEntryPoints.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"

namespace TSRenderState
{
namespace
{
void selectUnit(S32 unit)
{
   glActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
   glClientActiveTextureARB(GL_TEXTURE0_ARB + GLenum(unit));
}

// A combiner of the unit: colour from the two sources by the function, alpha taken from the
// previous unit, colour scaled.
void combineUnit(GLint function, GLint source0, GLint source1, F32 rgbScale)
{
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, function);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, source0);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, source1);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_REPLACE);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_EXT, GL_PREVIOUS_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_EXT, GL_SRC_ALPHA);
   glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, rgbScale);
}

void setEnvironmentGrey(F32 grey, F32 alpha)
{
   const GLfloat colour[4] = {grey, grey, grey, alpha};
   glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
}

// The lighting unit of method 6 (the active unit): a lit material multiplies what the units
// before made by the lit colour, colour and alpha; a self-illuminating one leaves it as it is
// (modulated by the unit's white texture).
void setLightingEnvironment(bool selfIlluminating)
{
   if (selfIlluminating)
   {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      return;
   }
   combineUnit(GL_MODULATE, GL_PREVIOUS_EXT, GL_PRIMARY_COLOR_EXT, 1);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_EXT, GL_MODULATE);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA_EXT, GL_PRIMARY_COLOR_EXT);
}
} // namespace

DetailMethod chooseDetailMethod(bool detailMapAllowed, F32 detailFade, bool multitexture, S32 textureUnits)
{
   if (!detailMapAllowed)
      return {NoDetailMap, 0, 0};
   if (multitexture)
   {
      if (detailFade > 0.99f && textureUnits >= 2)
         return {DetailMapOneUnit, 0, 1};
      if (detailFade <= 0.9f && textureUnits >= 3)
         return {DetailMapTwoUnits, 1, 0};
   }
   return {DetailMapTwoPass, 0, 0};
}

void setupDetailUnits()
{
   Data& state = data();
   if (state.detailMapMethod == DetailMapOneUnit)
   {
      selectUnit(1);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnable(GL_TEXTURE_2D);
      combineUnit(GL_MODULATE, GL_PREVIOUS_EXT, GL_TEXTURE, 2);
      selectUnit(0);
      return;
   }
   if (state.detailMapMethod != DetailMapTwoUnits)
      return;
   // Unit 0: the detail map drawn toward flat grey as it fades out (the fade in the constant's
   // alpha); unit 1: the material's texture times twice that; unit 2: times the lit colour.
   selectUnit(0);
   glEnable(GL_TEXTURE_2D);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_EXT, GL_INTERPOLATE_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_EXT, GL_TEXTURE);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_EXT, GL_SRC_COLOR);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_EXT, GL_CONSTANT_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_EXT, GL_SRC_COLOR);
   glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_EXT, GL_CONSTANT_EXT);
   glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_EXT, GL_SRC_ALPHA);
   setEnvironmentGrey(0.5f, state.detailFade);
   // A unit runs its combiner only with a complete texture bound: the lighting unit gets a white
   // one. It reads no coordinates (one texel), so it gets no coordinate array either.
   selectUnit(LightingUnit);
   glBindTexture(GL_TEXTURE_2D, state.lightingTexture);
   glEnable(GL_TEXTURE_2D);
   setLightingEnvironment(false);
   selectUnit(1);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   combineUnit(GL_MODULATE, GL_PREVIOUS_EXT, GL_TEXTURE, 2);
}

void switchLighting(bool selfIlluminating)
{
   Data& state = data();
   if (state.detailMapMethod != DetailMapTwoUnits)
      return;
   selectUnit(LightingUnit);
   setLightingEnvironment(selfIlluminating);
   selectUnit(state.baseTextureUnit);
}

void bindDetailMap(U32 materialIndex, TSMaterialList* materials)
{
   Data& state = data();
   if (state.detailMapMethod != DetailMapOneUnit && state.detailMapMethod != DetailMapTwoUnits)
      return;
   selectUnit(state.detailTextureUnit);
   const TextureHandle* detailMap = materials->getDetailMap(materialIndex);
   if (detailMap && !detailMap->isNull())
   {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, detailMap->getGLName());
      setDetailTextureScale(materials->getDetailScale(materialIndex));
   }
   else
      glDisable(GL_TEXTURE_2D);
   selectUnit(state.baseTextureUnit);
}

void setDetailTextureScale(F32 scale)
{
   Data& state = data();
   if (std::fabs(scale - state.detailTextureScale) <= 0.001f)
      return;
   glMatrixMode(GL_TEXTURE);
   glLoadIdentity();
   glScalef(scale, scale, scale);
   glMatrixMode(GL_MODELVIEW);
   state.detailTextureScale = scale;
}

void resetDetailUnits()
{
   Data& state = data();
   if (state.detailMapMethod != DetailMapOneUnit && state.detailMapMethod != DetailMapTwoUnits)
      return;
   selectUnit(state.detailTextureUnit);
   glBindTexture(GL_TEXTURE_2D, 0);
   glDisable(GL_TEXTURE_2D);
   setDetailTextureScale(1);
   for (S32 unit = 0; unit < (state.detailMapMethod == DetailMapTwoUnits ? 3 : 2); unit++)
   {
      selectUnit(unit);
      if (unit == LightingUnit)
         glBindTexture(GL_TEXTURE_2D, 0);
      if (unit != 0)
      {
         glDisableClientState(GL_TEXTURE_COORD_ARRAY);
         glDisable(GL_TEXTURE_2D);
      }
      glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE_EXT, 1);
      setEnvironmentGrey(0, 0);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   }
   selectUnit(0);
}

void beginDetailPass()
{
   const F32 grey = (1 - data().detailFade) / 2;
   glEnable(GL_TEXTURE_2D);
   glEnable(GL_BLEND);
   glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR);
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glDepthMask(GL_TRUE);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   setEnvironmentGrey(1 - grey, 1);
   glColor4f(grey, grey, grey, 1);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
   glDisable(GL_LIGHTING);
}

void endDetailPass()
{
   glEnable(GL_LIGHTING);
   setDetailTextureScale(1);
   glDisable(GL_BLEND);
   glDisable(GL_TEXTURE_2D);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glColor4f(1, 1, 1, 1);
   setEnvironmentGrey(0, 0);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}
} // namespace TSRenderState
