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
// The material word of no material, current after set-up.
constexpr U32 NoMaterialWord = 0x10000000;

struct Data
{
   U32 materialIndex = NoMaterialWord;
   U32 materialFlags = 3;
   S32 detailMapMethod = NoDetailMap;
   F32 detailFade = 1;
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
void clearFade();
// Pops the node transform last multiplied, when one is.
void popTransform();
} // namespace TSRenderState
