// The canvas's mouse control: the control under the cursor, found again whenever the top-level
// controls change or the hover is refreshed, told when the cursor enters and leaves it.
#include <gtest/gtest.h>

#include <string>

#include "gui/guiTestSupport.h"
#include "platform/platformWindowState.h"

namespace
{
// A control that logs the enter and leave calls it gets, with the event's point.
class HoverLog : public GuiControl
{
public:
   void onMouseEnter(const GuiEventRecord& event) override { log(*this, "enter", event); }
   void onMouseLeave(const GuiEventRecord& event) override { log(*this, "leave", event); }

   static std::string text;

private:
   static void log(const GuiControl& control, const char* what, const GuiEventRecord& event)
   {
      text += std::string(control.getName()) + " " + what + " " + std::to_string(event.mousePoint.x) + "," +
              std::to_string(event.mousePoint.y) + ";";
   }
};
std::string HoverLog::text;

class GuiCanvasHover : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Platform::setWindowSize(0, 0);
      HoverLog::text.clear();
      mModal = makeProfile("GuiHoverModalProfile");
      mModal->mModal = true;
   }

   HoverLog* makePanel(GuiControl* parent, const char* name, const RectI& bounds)
   {
      HoverLog* panel = makeControl<HoverLog>(parent, bounds, mModal);
      panel->assignName(name);
      return panel;
   }

   GuiControlProfile* mModal = nullptr;
};

TEST_F(GuiCanvasHover, TheControlUnderTheCursorIsEnteredAndLeft)
{
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 640, 480));
   HoverLog* left = makePanel(dialog, "Left", RectI(0, 0, 100, 100));
   HoverLog* right = makePanel(dialog, "Right", RectI(200, 0, 100, 100));
   mCanvas->setCursorPos(Point2I(10, 20));
   mCanvas->pushDialog(dialog);
   EXPECT_EQ(mCanvas->getMouseControl(), left);

   mCanvas->setCursorPos(Point2I(250, 30));
   mCanvas->refreshHoverControl();
   EXPECT_EQ(mCanvas->getMouseControl(), right);
   // Refreshing on the same control tells it nothing again.
   mCanvas->refreshHoverControl();
   EXPECT_EQ(HoverLog::text, "Left enter 10,20;Left leave 250,30;Right enter 250,30;");

   // With the last top-level control gone there is no mouse control.
   mCanvas->popDialog(dialog);
   EXPECT_EQ(mCanvas->getMouseControl(), nullptr);
}

TEST_F(GuiCanvasHover, ADeletedMouseControlIsForgotten)
{
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 640, 480));
   HoverLog* panel = makePanel(dialog, "Panel", RectI(0, 0, 100, 100));
   mCanvas->pushDialog(dialog);
   ASSERT_EQ(mCanvas->getMouseControl(), panel);
   panel->deleteObject();
   EXPECT_EQ(mCanvas->getMouseControl(), nullptr);
}
} // namespace
