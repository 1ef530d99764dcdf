// GuiBitmapButtonCtrl: a button drawn as one of four bitmaps found by suffix from a base name
// (normal "" or "_n", highlighted "_h", depressed "_d", inactive "_i"), each falling back to
// another when missing; without a normal bitmap it draws as a GuiButtonCtrl.
// GuiBitmapButtonTextCtrl: the same with its caption over the bitmap.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/controls/buttons/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBitmapButtonCtrl, GuiButtonCtrl);

   GuiBitmapButtonCtrl();

   [[gnu::cold]] static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // Stores the base name; while awake, loads the four state bitmaps (or lets them go for an
   // empty name).
   void setBitmap(const char* name);
   // The bitmap of the button's present state; none when no bitmap was found.
   TextureEntry* getStateTexture() const;

protected:
   // Draws the present state's bitmap over the control; false when there is none.
   bool drawStateBitmap(const Point2I& offset);

   StringTableEntry mBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureHilight;
   TextureHandle mTextureDepressed;
   TextureHandle mTextureInactive;

private:
   void releaseTextures();
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiBitmapButtonTextCtrl, GuiBitmapButtonCtrl);

   void onRender(Point2I offset, const RectI& updateRect) override;
};
