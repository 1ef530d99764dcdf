// GuiBitmapCtrl: one bitmap stretched over the control or tiled from a start point that
// setValue scrolls. GuiFadeinBitmapCtrl: a splash bitmap that fades in from black, stays, and
// fades out to black again, calling its script method "click" on any press.
#pragma once

#include "dgl/textureHandle.h"
#include "gui/core/guiControl.h"

class GuiBitmapCtrl : public GuiControl
{
public:
   bool drawsOnlyThroughDgl() const override { return true; }
   GUI_DRAWS_ONLY_ITS_STATE(GuiBitmapCtrl)
   DECLARE_CONSOLE_CLASS(GuiBitmapCtrl, GuiControl);

   GuiBitmapCtrl();

   [[gnu::cold]] static void declareFields();

   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   // Stores the name and loads its texture (an empty name lets it go); with resize the control
   // takes the bitmap's size and follows its parent's sizing rule again.
   void setBitmap(const char* name, bool resize = false);
   // Moves the tiling start point: by half the bitmap's size when there is one, then into
   // 0..255 on each axis.
   using GuiControl::setValue;
   void setValue(S32 x, S32 y);
   const Point2I& getStartPoint() const { return mStartPoint; }
   const TextureHandle& getTexture() const { return mTextureHandle; }

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureHandle;
   Point2I mStartPoint = Point2I(0, 0);
   bool mWrap = false;

private:
   static bool setBitmapField(ConsoleObject* object, const char* data);
};

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiFadeinBitmapCtrl, GuiBitmapCtrl);

   [[gnu::cold]] static void declareFields();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;
   void preRender() override;
   void onMouseDown(const GuiEventRecord& event) override;
   bool onKeyDown(const GuiEventRecord& event) override;

   // The black overlay's alpha at that many milliseconds after waking: falling over the
   // fade-in, 0 while waiting, rising over the fade-out, then 255 (0 without a fade-out).
   U8 overlayAlpha(S64 elapsed) const;
   bool isDone() const { return mDone; }

private:
   U32 mStartTime = 0;
   bool mDone = false;
   S32 mFadeinTime = 1000;
   S32 mWaitTime = 2000;
   S32 mFadeoutTime = 1000;
};
