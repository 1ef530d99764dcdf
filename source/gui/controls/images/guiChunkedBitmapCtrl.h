// GuiChunkedBitmapCtrl: a bitmap larger than one texture, held as a grid of 256 x 256 pieces,
// stretched over the control or tiled at its own size; its name may come from the console
// variable the control's Variable field names.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/core/guiControl.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiChunkedBitmapCtrl, GuiControl);

   GuiChunkedBitmapCtrl();

   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   // Takes the name; an awake control sleeps and wakes again to load it.
   void setBitmap(const char* name);
   const ChunkedTextureHandle& getTexture() const { return mTexHandle; }

private:
   // Draws one copy of the whole bitmap scaled into the rectangle.
   void renderRegion(const Point2I& position, const Point2I& size);

   StringTableEntry mBitmapName;
   ChunkedTextureHandle mTexHandle;
   bool mUseVariable = false;
   bool mTile = false;
};
