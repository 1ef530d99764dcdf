// GuiIconButtonCtrl: a button with a frame from its profile (bitmap-array cells or bevelled
// boxes), an icon at its left or right or stretched over it, and a caption placed by the
// text location.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/controls/buttons/guiButtonCtrl.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiIconButtonCtrl, GuiButtonCtrl);

   enum IconLocation : S32
   {
      IconLocLeft = 0,
      IconLocRight = 1,
      IconLocNone = 2,
   };
   enum TextLocation : S32
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5,
   };

   GuiIconButtonCtrl();

   [[gnu::cold]] static void declareFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   // Stores the icon's name; while awake, loads it (or lets it go for an empty name).
   void setIconBitmap(const char* name);

private:
   void renderFrame(const RectI& bounds);
   // Whether an icon is loaded and placed.
   bool isIconShown() const { return !mIconTexture.isNull() && mIconLocation != IconLocNone; }

   StringTableEntry mIconBitmapName;
   TextureHandle mIconTexture;
   S32 mIconLocation = IconLocLeft;
   S32 mTextLocation = TextLocLeft;
   S32 mTextMargin = 4;
   Point2I mButtonMargin = Point2I(4, 4);
   bool mFitBitmapToButton = false;
};
