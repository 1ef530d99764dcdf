// GuiToolboxButtonCtrl: a tool palette's button, a radio button by default, drawn as its
// normal bitmap centred over a lowered bitmap while pressed or a hover bitmap under the cursor;
// without a normal bitmap it shows its caption.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/controls/buttons/guiButtonCtrl.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiToolboxButtonCtrl, GuiButtonCtrl);

   GuiToolboxButtonCtrl();

   [[gnu::cold]] static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // Each stores its bitmap's name and, while awake, loads it (or lets it go for an empty name).
   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

private:
   void setBitmap(StringTableEntry& slot, TextureHandle& texture, const char* name);

   StringTableEntry mNormalBitmapName;
   StringTableEntry mLoweredBitmapName;
   StringTableEntry mHoverBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureLowered;
   TextureHandle mTextureHover;
};
