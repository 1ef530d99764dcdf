// The process-wide state of shape drawing: the material bound, the alpha factors and their
// product, and the set-up and tear-down around the drawing of one detail level, so that GL state
// changes only when the material does. Shapes are drawn on the main thread only.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

class TSMaterialList;

namespace TSRenderState
{
// Detail-map methods.
enum : S32
{
   NoDetailMap = 4,
   DetailMapOneUnit = 5,
   DetailMapTwoUnits = 6,
   DetailMapTwoPass = 7,
};
// The unit of method 6 that multiplies by the lit colour.
constexpr S32 LightingUnit = 2;
// The material word of no material, current after set-up.
constexpr U32 NoMaterialWord = 0x10000000;

// The detail-map method of a detail draw and the texture units it uses.
struct DetailMethod
{
   S32 method = NoDetailMap;
   S32 baseUnit = 0;
   S32 detailUnit = 0;
};

// The method for a draw: none without a detail map; with multitexture (and texture combine),
// one pass with the map on unit 1 when it shows fully, or on unit 0 with the fade done by the
// combiners when it is fading out, given the units; otherwise a second pass.
DetailMethod chooseDetailMethod(bool detailMapAllowed, F32 detailFade, bool multitexture, S32 textureUnits);

struct Data
{
   U32 materialIndex = NoMaterialWord;
   U32 materialFlags = 3;
   S32 detailMapMethod = NoDetailMap;
   S32 baseTextureUnit = 0;
   S32 detailTextureUnit = 0;
   F32 detailFade = 1;
   // The scale the detail unit's texture matrix holds.
   F32 detailTextureScale = 1;
   // The white texture method 6 binds on its lighting unit (a GL name).
   U32 lightingTexture = 0;
   F32 fadeFactor = 1;
   F32 environmentFactor = 1;
   F32 fogFactor = 1;
   F32 instanceAlpha = 1;
   F32 alphaProduct = 1;
   bool alwaysTranslucent = false;
   bool fadeSet = false;
   bool lightingWasOn = false;
   const Point3F* objectScale = nullptr;
   F32 intraDetail = 1;
   S32 detail = 0;
   const MatrixF* nodeTransforms = nullptr;
   // The node transform last multiplied onto the modelview matrix.
   const MatrixF* lastTransform = nullptr;
};

Data& data();

void beginDetailDraw(F32 instanceAlpha);
void endDetailDraw();
void setMaterial(U32 word, TSMaterialList* materials);
void setFade(F32 visibility);
// The detail unit of methods 5 and 6: set up at the start of a detail draw, taking the
// material's detail map at each material switch, put back at the end.
void setupDetailUnits();
void bindDetailMap(U32 materialIndex, TSMaterialList* materials);
// Method 6: the lighting unit multiplies by the lit colour for lit materials only.
void switchLighting(bool selfIlluminating);
void resetDetailUnits();
// Scales the active unit's texture matrix to the detail scale when it changed noticeably.
void setDetailTextureScale(F32 scale);
// The second pass of method 7: the detail maps multiplied onto what the first pass drew.
void beginDetailPass();
void endDetailPass();
void clearFade();
// Pops the node transform last multiplied, when one is.
void popTransform();
} // namespace TSRenderState
