// The process-wide shape render state: set-up and tear-down of a detail draw, the material switch
// and the fade of partly visible objects.
#include "ts/tsRenderState.h"

#include <cmath>

#include "gl/glEntryPoints.h"
#include "ts/tsMaterialList.h"

namespace TSRenderState
{
namespace
{
Data gData;

void sendAlpha()
{
   const GLfloat colour[4] = {1, 1, 1, gData.alphaProduct};
   glColor4fv(colour);
   glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
}

// Recomputes the product of the alpha factors and sends it when it changed noticeably.
void updateAlpha(bool force)
{
   const F32 product = gData.fadeFactor * gData.environmentFactor * gData.fogFactor * gData.instanceAlpha;
   if (!force && std::fabs(product - gData.alphaProduct) <= 0.001f)
      return;
   gData.alphaProduct = product;
   sendAlpha();
}
} // namespace

Data& data()
{
   return gData;
}

void beginDetailDraw(F32 instanceAlpha)
{
   gData.fogFactor = gData.environmentFactor = gData.fadeFactor = 1;
   gData.instanceAlpha = instanceAlpha;
   gData.fadeSet = false;
   gData.materialIndex = NoMaterialWord;
   gData.materialFlags = TSMaterialList::S_Wrap | TSMaterialList::T_Wrap;
   glEnable(GL_CULL_FACE);
   glFrontFace(GL_CW);
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_NORMAL_ARRAY);
   glEnableClientState(GL_TEXTURE_COORD_ARRAY);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
   // The detail units come after unit 0's coordinate array and plain environment: set up
   // before, unit 1 of method 6 (left selected) would lose its combiner to the plain one, and
   // unit 0 (its detail map) would get no coordinates.
   setupDetailUnits();
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   gData.lightingWasOn = glIsEnabled(GL_LIGHTING);
   updateAlpha(true);
   glDisable(GL_TEXTURE_2D);
}

void endDetailDraw()
{
   resetDetailUnits();
   glDisableClientState(GL_VERTEX_ARRAY);
   glDisableClientState(GL_NORMAL_ARRAY);
   glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glDepthMask(GL_TRUE);
   glDisable(GL_CULL_FACE);
   if (gData.lightingWasOn && !glIsEnabled(GL_LIGHTING))
      glEnable(GL_LIGHTING);
}

void setMaterial(U32 word, TSMaterialList* materials)
{
   // An instance made without its materials draws every primitive untextured.
   if (!materials)
      word |= NoMaterialWord;
   if ((word | gData.materialIndex) & NoMaterialWord)
   {
      if (word & NoMaterialWord)
      {
         glDisable(GL_TEXTURE_2D);
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
         gData.materialFlags &= ~TSMaterialList::Translucent;
         gData.materialIndex = word;
         return;
      }
      glEnable(GL_TEXTURE_2D);
   }
   const U32 index = word & (NoMaterialWord - 1);
   U32 flags = materials->getFlags(index);
   if (gData.alwaysTranslucent || gData.fadeSet)
      flags |= TSMaterialList::Translucent;
   const U32 changed = (gData.materialFlags ^ flags) & ~U32(TSMaterialList::NeverEnvMap);
   gData.materialFlags = flags;
   gData.materialIndex = index;
   glBindTexture(GL_TEXTURE_2D, materials->getMaterial(index).getGLName());
   if (changed & TSMaterialList::Translucent)
   {
      if (flags & TSMaterialList::Translucent)
      {
         glEnable(GL_BLEND);
         glDepthMask(GL_FALSE);
      }
      else
      {
         glDisable(GL_BLEND);
         glDepthMask(GL_TRUE);
      }
   }
   if (changed & (TSMaterialList::Additive | TSMaterialList::Subtractive))
   {
      if (flags & TSMaterialList::Additive)
         glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      else if (flags & TSMaterialList::Subtractive)
         glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      else
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   }
   if (changed & TSMaterialList::SelfIlluminating)
   {
      if (flags & TSMaterialList::SelfIlluminating)
         glDisable(GL_LIGHTING);
      else if (gData.lightingWasOn)
         glEnable(GL_LIGHTING);
      switchLighting(flags & TSMaterialList::SelfIlluminating);
   }
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, flags & TSMaterialList::S_Wrap ? GL_REPEAT : GL_CLAMP);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, flags & TSMaterialList::T_Wrap ? GL_REPEAT : GL_CLAMP);
   bindDetailMap(index, materials);
   gData.environmentFactor = flags & TSMaterialList::NeverEnvMap ? 1.0f : materials->getReflectionAmount(index);
   updateAlpha(false);
}

void setFade(F32 visibility)
{
   gData.fadeFactor = visibility;
   updateAlpha(false);
   gData.fadeSet = true;
}

void clearFade()
{
   setFade(1);
   gData.fadeSet = false;
}

void popTransform()
{
   if (gData.lastTransform)
      glPopMatrix();
   gData.lastTransform = nullptr;
}
} // namespace TSRenderState
