// The time-event road draws the canvas's frame on a window with GL under a virtual X server:
// every time event while the window is active, only pre-rendering on the frames frameSkip thins
// out, and nothing while the window is inactive.
#include <gtest/gtest.h>

#include "game/demoGame.h"
#include "gui/display/guiPixelProbe.h"
#include "platform/platformWindowState.h"
#include "platformWin32/platformWin32.h"

namespace
{
// A control that counts its pre-render and render passes.
class PassCounter : public GuiControl
{
public:
   void preRender() override { preRenders++; }
   void onRender(Point2I offset, const RectI& updateRect) override
   {
      renders++;
      GuiControl::onRender(offset, updateRect);
   }
   S32 preRenders = 0;
   S32 renders = 0;
};

class CanvasFrameRoad : public GuiDisplayTest
{
protected:
   void SetUp() override
   {
      GuiDisplayTest::SetUp();
      GuiCanvas::setCanvas(mCanvas);
      mCounter = makeControl<PassCounter>(nullptr, RectI(0, 0, 10, 10));
      mCanvas->setContent(mCounter);
   }
   void TearDown() override
   {
      DemoGame::smFrameSkip = 0;
      Platform::setWindowActive(true);
      GuiDisplayTest::TearDown();
   }

   void timeEvent()
   {
      TimeEvent event;
      event.elapsedTime = 16;
      mGame.processTimeEvent(&event);
   }

   DemoGame mGame;
   PassCounter* mCounter = nullptr;
};
} // namespace

TEST_F(CanvasFrameRoad, FrameSkipThinsOutTheRenderedFrames)
{
   DemoGame::smFrameSkip = 3;
   for (int frame = 0; frame < 7; frame++)
      timeEvent();
   EXPECT_EQ(mCounter->preRenders, 7);
   // Frames 0, 3 and 6 are drawn.
   EXPECT_EQ(mCounter->renders, 3);
   EXPECT_EQ(mCounter->getExtent(), Point2I(Width, Height)) << "the content covers the window";
}

TEST_F(CanvasFrameRoad, EveryFrameIsDrawnWithoutFrameSkipAndNoneWhileInactive)
{
   timeEvent();
   timeEvent();
   EXPECT_EQ(mCounter->renders, 2);
   Platform::setWindowActive(false);
   timeEvent();
   EXPECT_EQ(mCounter->preRenders, 2);
   EXPECT_EQ(mCounter->renders, 2);
}
