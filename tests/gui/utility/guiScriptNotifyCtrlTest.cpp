// GuiScriptNotifyCtrl reports its layout and focus events to script, each only while its field
// is set; GuiTickCtrl's script switch for ticking.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/guiScriptNotifyCtrl.h"
#include "gui/utility/guiTickCtrl.h"

namespace
{
// Runs a notify control through layout and focus changes and compares the script callbacks it made
// with an expected log. The fixture defines the callbacks for an object named N, and each appends
// one entry to a global string. A test makes N with the fields it wants, acts on it or its
// children, and reads the entries back in order. The last test stands apart and switches a tick
// control on and off from script.
class GuiScriptNotify : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      Con::evaluate("function logNotify(%what) { $notifyLog = $notifyLog @ %what @ \";\"; }"
                    "function N::onResize(%this) { logNotify(\"resize\"); }"
                    "function N::onParentResized(%this) { logNotify(\"parentResized\"); }"
                    "function N::onChildAdded(%this, %child) { logNotify(\"added \" @ %child.getName()); }"
                    "function N::onChildRemoved(%this, %child) { logNotify(\"removed \" @ %child); }"
                    "function N::onChildResized(%this, %child) { logNotify(\"childResized \" @ %child.getName()); }"
                    "function N::onGainFirstResponder(%this) { logNotify(\"gain\"); }"
                    "function N::onLoseFirstResponder(%this) { logNotify(\"lose\"); }",
                    false);
   }

   // A notify control named N with the given callback fields set, on the canvas, and a log
   // emptied of what making it called.
   GuiScriptNotifyCtrl* make(const char* fields)
   {
      // The fields are set in the block that creates the object, by pasting the given text into
      // it, so each assignment needs its own semicolon.
      Con::evaluate((std::string("new GuiScriptNotifyCtrl(N) { ") + fields + " };").c_str(), false);
      GuiScriptNotifyCtrl* notify = dynamic_cast<GuiScriptNotifyCtrl*>(Sim::findObject("N"));
      // Null if the script made no such object, which is why the callers assert on the result
      // before using it.
      EXPECT_NE(notify, nullptr);
      if (notify)
         mCanvas->setContent(notify);
      Con::setVariable("$notifyLog", "");
      return notify;
   }

   static std::string log() { return Con::getVariable("$notifyLog"); }
};

// A child is added and resized and the parent's resize is passed on as well, yet the log holds
// resize entries alone, because only onResize is set.
TEST_F(GuiScriptNotify, OnlyTheCallbacksWhoseFieldsAreSetAreCalled)
{
   GuiScriptNotifyCtrl* notify = make("onResize = 1;");
   ASSERT_NE(notify, nullptr);
   // A move alone is a resize too.
   notify->resize(Point2I(5, 5), notify->getExtent());
   notify->resize(Point2I(5, 5), Point2I(100, 50));
   GuiControl* child = makeControl(notify, RectI(0, 0, 10, 10));
   child->assignName("Kid");
   child->resize(Point2I(0, 0), Point2I(20, 20));
   notify->onParentResized(Point2I(100, 100), Point2I(200, 200));
   EXPECT_EQ(log(), "resize;resize;resize;");
}

// The child is registered before it is added, so its name can already be read in the added
// callback. The removed callback logs its argument as it comes, without asking for a name.
TEST_F(GuiScriptNotify, ChildrenAddedResizedAndRemovedAreNamed)
{
   GuiScriptNotifyCtrl* notify = make("onChildAdded = 1; onChildRemoved = 1; onChildResized = 1; onParentResized = 1;");
   ASSERT_NE(notify, nullptr);
   GuiControl* child = new GuiControl;
   ASSERT_TRUE(child->registerObject("Kid"));
   notify->addObject(child);
   child->resize(Point2I(0, 0), Point2I(20, 20));
   // A deleted child is named by its id: its name is gone by then.
   const std::string id = child->getIdString();
   child->deleteObject();
   // The control is the canvas's content, so a new canvas size reaches it as a resize of its
   // parent. Its own change of size is not logged, since onResize is not set.
   mCanvas->resize(Point2I(0, 0), Point2I(800, 600));
   EXPECT_EQ(log(), "added Kid;childResized Kid;removed " + id + ";parentResized;");
}

// Both controls need a profile that allows key focus. The child taking the focus is what makes its
// parent lose it.
TEST_F(GuiScriptNotify, GainingAndLosingTheFocusAreReported)
{
   GuiControlProfile* focusable = makeProfile("NotifyFocusProfile");
   focusable->mCanKeyFocus = true;
   GuiScriptNotifyCtrl* notify = make("onGainFirstResponder = 1; onLoseFirstResponder = 1;");
   ASSERT_NE(notify, nullptr);
   GuiControl* other = makeControl(notify, RectI(0, 0, 10, 10), focusable);
   notify->changeProfile(focusable);
   notify->setFirstResponder();
   other->setFirstResponder();
   EXPECT_EQ(log(), "gain;lose;");
}

TEST_F(GuiScriptNotify, SetProcessTicksWithoutAnArgumentTurnsTicksOn)
{
   Con::evaluate("new GuiTickCtrl(Ticker);", false);
   GuiTickCtrl* ticker = dynamic_cast<GuiTickCtrl*>(Sim::findObject("Ticker"));
   ASSERT_NE(ticker, nullptr);
   EXPECT_TRUE(ticker->isProcessingTicks());
   // Turned off first, so that the call without an argument has something to change.
   Con::evaluate("Ticker.setProcessTicks(false);", false);
   EXPECT_FALSE(ticker->isProcessingTicks());
   Con::evaluate("Ticker.setProcessTicks();", false);
   EXPECT_TRUE(ticker->isProcessingTicks());
}
} // namespace
