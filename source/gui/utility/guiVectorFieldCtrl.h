// GuiVectorFieldCtrl: a tick control that keeps a warp mesh (vector field) and a screen
// capture sized to itself, and draws a translucent green rectangle over its area.
#pragma once

#include "dgl/dynamicTexture.h"
#include "gui/utility/guiTickCtrl.h"
#include "math/mColor.h"

class TextureHandle;
class VectorField;

class GuiVectorFieldCtrl : public GuiTickCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiVectorFieldCtrl, GuiTickCtrl);

   ~GuiVectorFieldCtrl() override;

   bool onAdd() override;
   void onRemove() override;
   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   const VectorField* getVectorField() const { return mVectorField; }
   const DynamicTexture& getDynamicTexture() const { return mDynamicTexture; }

private:
   // Frees the field and lets the texture go.
   void freeResources();

   VectorField* mVectorField = nullptr;
   TextureHandle* mTexture = nullptr;
   DynamicTexture mDynamicTexture;
   ColorF mBorderColor;
};
