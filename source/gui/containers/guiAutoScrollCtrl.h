// GuiAutoScrollCtrl: a ticking container for credits and tickers. After a delay it slowly
// moves its one child upward until the child's end shows, keeps the end in view for a while,
// and starts over.
#pragma once

#include "gui/utility/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
public:
   DECLARE_CONSOLE_CLASS(GuiAutoScrollCtrl, GuiTickCtrl);

   GuiAutoScrollCtrl();

   [[gnu::cold]] static void declareFields();

   void resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onChildResized(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;

   void processTick() override;
   void advanceTime(F32 timeDelta) override;

   bool isScrolling() const { return mScrolling; }

private:
   // Puts the child back at the top inside the border and starts the cycle again.
   void resetChild(GuiControl* child);

   bool mScrolling = false;
   F32 mElapsed = 0.0f;
   F32 mStartDelay = 3.0f;
   F32 mResetDelay = 5.0f;
   S32 mChildBorder = 10;
   F32 mScrollSpeed = 1.0f;
   bool mTickCallback = false;
   F32 mChildY = 0.0f;
};
