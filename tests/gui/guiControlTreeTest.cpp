// The control tree: hits through layers and modal profiles, the TAB order, profiles found by
// class name, waking with a failing child, saving, actions and the script methods.
#include <gtest/gtest.h>

#include <string>

#include "core/memStream.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
// Checks how controls behave as a tree, on small hierarchies built either directly on the canvas,
// where they wake at once, or off it, where they sleep until their top control is added. The small
// control classes exist for their names, which decide the profile found, and for a wake that
// fails. The fixture supplies a modal profile for hit tests and a focusable one for the TAB order.
// Script methods are called on the object with text arguments, and their text results are
// compared.
class GuiFooCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiFooCtrl, GuiControl);
};
IMPLEMENT_CONSOLE_CLASS(GuiFooCtrl);

// The profile name is built from the class name. GuiFooCtrl swaps its Ctrl ending for Profile and
// finds GuiFooProfile, while this name has no such ending and gets Profile appended:
// MyPanelProfile.
class MyPanel : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(MyPanel, GuiControl);
};
IMPLEMENT_CONSOLE_CLASS(MyPanel);

// A control whose wake fails.
class FailingWakeCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(FailingWakeCtrl, GuiControl);
   // Returning false is what makes awaken report the control and delete it.
   bool onWake() override { return false; }
};
IMPLEMENT_CONSOLE_CLASS(FailingWakeCtrl);

class GuiTree : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      mModal = makeProfile("ModalProfile");
      mModal->mModal = true;
      mTab = makeProfile("TabProfile");
      mTab->mTabable = true;
      mTab->mCanKeyFocus = true;
   }

   static std::string call(SimObject* object, const char* method, const char* a = nullptr, const char* b = nullptr)
   {
      // The method name counts as one, so a call with two arguments passes 3. Give b only together
      // with a, because the count cannot tell which of them is missing.
      const S32 argc = 1 + (a != nullptr) + (b != nullptr);
      return Con::executef(object, argc, method, a, b);
   }

   GuiControlProfile* mModal = nullptr;
   GuiControlProfile* mTab = nullptr;
};
} // namespace

TEST_F(GuiTree, HitsSkipHigherLayersAndPassThroughControlsThatAreNotModal)
{
   GuiControl* root = makeControl(mCanvas, RectI(0, 0, 400, 400), mModal);
   GuiControl* low = makeControl(root, RectI(0, 0, 100, 100), mModal);
   GuiControl* high = makeControl(root, RectI(0, 0, 100, 100), mModal);
   high->setLayer(3);
   low->setLayer(1);

   // The second argument is the highest layer that may be hit, and -1 sets no limit.
   EXPECT_EQ(root->findHitControl(Point2I(50, 50), -1), high);
   // With a limit of 2 the control on layer 3 is skipped and the one on layer 1 answers.
   EXPECT_EQ(root->findHitControl(Point2I(50, 50), 2), low);
   // Both children lie above layer 0, so the control that was asked answers itself.
   EXPECT_EQ(root->findHitControl(Point2I(50, 50), 0), root);
   // Right and bottom edges are outside.
   EXPECT_EQ(root->findHitControl(Point2I(100, 50), -1), root);

   // A child whose profile is not modal is answered for by its modal parent.
   GuiControl* panel = makeControl(root, RectI(200, 200, 100, 100), mModal);
   GuiControl* label = makeControl(panel, RectI(10, 10, 20, 20), mDefaultProfile);
   // The point is 15 15 inside the panel, within the label's 10 to 29, so only the label's profile
   // keeps it from being the hit.
   EXPECT_EQ(root->findHitControl(Point2I(215, 215), -1), panel);
   label->changeProfile(mModal);
   EXPECT_EQ(root->findHitControl(Point2I(215, 215), -1), label);
   // Hidden controls are never hit.
   label->setVisible(false);
   EXPECT_EQ(root->findHitControl(Point2I(215, 215), -1), panel);
}

TEST_F(GuiTree, TabOrderRunsThroughActiveFocusableControlsAndStopsAtTheEnds)
{
   GuiControl* dialog = makeControl(mCanvas, RectI(0, 0, 300, 300));
   GuiControl* a = makeControl(dialog, RectI(0, 0, 50, 20), mTab);
   GuiControl* plain = makeControl(dialog, RectI(0, 30, 50, 20));
   GuiControl* b = makeControl(dialog, RectI(0, 60, 50, 20), mTab);
   GuiControl* c = makeControl(dialog, RectI(0, 90, 50, 20), mTab);
   // All four are made active, so the plain control is left out below because of its profile
   // alone.
   for (GuiControl* control : {a, plain, b, c})
      control->setActive(true);

   EXPECT_EQ(dialog->firstFocusable(), a);
   EXPECT_EQ(dialog->nextFocusable(a), b);
   EXPECT_EQ(dialog->nextFocusable(b), c);
   // The order does not wrap around: past either end the answer is null, and the caller has to
   // start again with firstFocusable or lastFocusable.
   EXPECT_EQ(dialog->nextFocusable(c), nullptr);
   EXPECT_EQ(dialog->prevFocusable(c), b);
   EXPECT_EQ(dialog->prevFocusable(a), nullptr);
   EXPECT_EQ(dialog->lastFocusable(), c);
   // Inactive controls are passed over.
   b->setActive(false);
   EXPECT_EQ(dialog->nextFocusable(a), c);
   EXPECT_EQ(dialog->prevFocusable(c), a);

   // Focus reaches the canvas and is cleared up the chain again.
   c->setFirstResponder();
   EXPECT_TRUE(c->isFirstResponder());
   EXPECT_EQ(dialog->getFirstResponder(), c);
   // Deactivating the focused control also gives up its focus, both on the canvas and in the
   // dialog that remembered it.
   c->setActive(false);
   EXPECT_FALSE(c->isFirstResponder());
   EXPECT_EQ(dialog->getFirstResponder(), nullptr);
}

TEST_F(GuiTree, AControlWithoutProfileFindsOneByItsClassName)
{
   // The profile has to exist before the control wakes on the canvas, as the panel below shows.
   GuiControlProfile* foo = makeProfile("GuiFooProfile");
   GuiControl* fooCtrl = makeControl<GuiFooCtrl>(mCanvas, RectI(0, 0, 10, 10));
   EXPECT_EQ(fooCtrl->getControlProfile(), foo);
   EXPECT_EQ(foo->getReferenceCount(), 1);

   GuiControl* panel = makeControl<MyPanel>(mCanvas, RectI(0, 0, 10, 10));
   // No MyPanelProfile exists yet, so the search falls back to the default profile.
   EXPECT_EQ(panel->getControlProfile(), mDefaultProfile);
   GuiControlProfile* panelProfile = makeProfile("MyPanelProfile");
   GuiControl* secondPanel = makeControl<MyPanel>(mCanvas, RectI(0, 0, 10, 10));
   EXPECT_EQ(secondPanel->getControlProfile(), panelProfile);

   // Sleep gives the reference back.
   mCanvas->removeObject(fooCtrl);
   // Leaving the canvas puts the control to sleep, and the profile's count goes from 1 back to 0.
   EXPECT_FALSE(fooCtrl->isAwake());
   EXPECT_EQ(foo->getReferenceCount(), 0);
   // Out of every group, it is the test's to delete.
   fooCtrl->deleteObject();
}

TEST_F(GuiTree, AChildWhoseWakeFailsIsDeletedAfterItsSiblingsWoke)
{
   // Built off the canvas, so that the whole dialog wakes in a single pass when it is added.
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 300, 300));
   GuiControl* first = makeControl(dialog, RectI(0, 0, 10, 10));
   // This pointer becomes null when its object is deleted, which a plain pointer would not, so the
   // deletion can be checked.
   SimObjectPtr<GuiControl> failing = makeControl<FailingWakeCtrl>(dialog, RectI(0, 0, 10, 10));
   GuiControl* last = makeControl(dialog, RectI(0, 0, 10, 10));
   startConsoleCapture();
   mCanvas->addObject(dialog);
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("GuiControl::awaken: failed onWake for obj:"), std::string::npos) << log;
   EXPECT_TRUE(failing.isNull());
   EXPECT_TRUE(first->isAwake());
   EXPECT_TRUE(last->isAwake());
   EXPECT_TRUE(dialog->isAwake());
   ASSERT_EQ(dialog->size(), 2u);
   // The survivors keep their order, and the sibling after the failing control was not skipped
   // when the list shrank.
   EXPECT_EQ(dialog->at(0), first);
   EXPECT_EQ(dialog->at(1), last);
}

TEST_F(GuiTree, AFailingControlInsideAFailingControlIsDeletedOnce)
{
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 300, 300));
   SimObjectPtr<GuiControl> outer = makeControl<FailingWakeCtrl>(dialog, RectI(0, 0, 100, 100));
   // Both controls fail, and the inner one also goes away with its parent. Deleting the failures
   // must therefore cope with one that is already gone.
   SimObjectPtr<GuiControl> inner = makeControl<FailingWakeCtrl>(outer, RectI(0, 0, 10, 10));
   GuiControl* sibling = makeControl(dialog, RectI(0, 0, 10, 10));
   startConsoleCapture();
   mCanvas->addObject(dialog);
   takeConsoleCapture();
   EXPECT_TRUE(outer.isNull());
   EXPECT_TRUE(inner.isNull());
   ASSERT_EQ(dialog->size(), 1u);
   EXPECT_EQ(dialog->at(0), sibling);
   EXPECT_TRUE(sibling->isAwake());
}

TEST_F(GuiTree, AControlRemembersTheScriptItWasMadeIn)
{
   // The last argument is the script name the evaluation runs under, and the new control takes it
   // over.
   Con::evaluate("$madeControl = new GuiControl();", false, "ui/made.cs");
   GuiControl* control = nullptr;
   ASSERT_TRUE(Sim::findObject(Con::getVariable("$madeControl"), control));
   EXPECT_EQ(call(control, "getScriptFile"), "ui/made.cs");
   EXPECT_EQ(control->getGroup(), Sim::getGuiGroup());
}

TEST_F(GuiTree, AControlAddedToASleepingParentStaysAsleepAndOnlyControlsAreTaken)
{
   GuiControl* dialog = makeControl(nullptr, RectI(0, 0, 300, 300));
   GuiControl* child = makeControl(dialog, RectI(0, 0, 10, 10));
   EXPECT_FALSE(child->isAwake());
   SimObject* plain = new SimObject;
   ASSERT_TRUE(plain->registerObject());
   // A plain object is refused, so the size stays 1 and the object remains the test's to delete.
   dialog->addObject(plain);
   EXPECT_EQ(dialog->size(), 1u);
   plain->deleteObject();
   mCanvas->addObject(dialog);
   EXPECT_TRUE(child->isAwake());
}

TEST_F(GuiTree, AControlUnderAnAncestorThatCannotBeSavedWritesNothing)
{
   GuiControl* top = makeControl(nullptr, RectI(0, 0, 300, 300));
   GuiControl* middle = makeControl(top, RectI(0, 0, 100, 100));
   GuiControl* control = makeControl(middle, RectI(0, 0, 10, 10));
   char buffer[4096];
   // Both streams use the same buffer, so the second would still find the first one's bytes there.
   // The test therefore compares stream positions, not contents.
   MemStream written(sizeof(buffer), buffer);
   control->write(written, 0);
   EXPECT_GT(written.getPosition(), 0u);
   // The flag is cleared on the grandparent while the direct parent can still be saved, so the
   // check has to climb the whole chain.
   top->setCanSave(false);
   MemStream nothing(sizeof(buffer), buffer);
   control->write(nothing, 0);
   EXPECT_EQ(nothing.getPosition(), 0u);
}

TEST_F(GuiTree, ActionsRunTheCommandWithThisControlSetOrCallOnAction)
{
   GuiControl* control = new GuiControl;
   // The name matters: it is what links the control to the ActingControl::onAction function
   // defined further down.
   ASSERT_TRUE(control->registerObject("ActingControl"));
   mCanvas->addObject(control);
   control->setField("Command", "$actionRan = $ThisControl;");
   Con::setVariable("$actionRan", "");
   control->onAction();
   // The control is not active yet, so the command did not run.
   EXPECT_STREQ(Con::getVariable("$actionRan"), "");
   control->setActive(true);
   control->onAction();
   EXPECT_EQ(std::string(Con::getVariable("$actionRan")), std::to_string(control->getId()));

   Con::evaluate("function ActingControl::onAction(%this) { $onActionRan = %this; }");
   // With the command empty, the action falls through to the script function.
   control->setField("Command", "");
   startConsoleCapture();
   control->onAction();
   // Nothing may be printed, neither by the empty command nor by the call to the function.
   EXPECT_EQ(takeConsoleCapture(), "");
   EXPECT_EQ(std::string(Con::getVariable("$onActionRan")), std::to_string(control->getId()));
}

TEST_F(GuiTree, ScriptMethodsReportGeometryAsText)
{
   GuiControl* parent = makeControl(mCanvas, RectI(100, 50, 200, 200));
   GuiControl* control = makeControl(parent, RectI(10, 10, 8, 8));
   control->setField("Extent", "5 5");
   // Halves are cut off: 10 + 5 / 2 is 12.
   EXPECT_EQ(call(control, "getCenter"), "12 12");
   EXPECT_EQ(call(control, "getPosition"), "10 10");
   EXPECT_EQ(call(control, "getGlobalPosition"), "110 60");
   // The parent's 100 50 is added to the center 12 12.
   EXPECT_EQ(call(control, "getGlobalCenter"), "112 62");
   EXPECT_EQ(call(control, "getMinExtent"), "8 2");
   EXPECT_EQ(call(control, "getParent"), std::to_string(parent->getId()));
   call(control, "setPositionGlobal", "120", "70");
   // The parent's corner is subtracted: 120 - 100 and 70 - 50.
   EXPECT_EQ(control->getPosition(), Point2I(20, 20));
   call(control, "setCenter", "50", "50");
   // 50 less half of 5, cut to 2, is 48. An extent clamped to 8 would give 46 for x, so
   // setPositionGlobal must have left the small extent alone.
   EXPECT_EQ(control->getPosition(), Point2I(48, 48));
   call(control, "setExtent", "1", "30");
   // Only the width is below its minimum, so 1 becomes 8 and 30 stays.
   EXPECT_EQ(control->getExtent(), Point2I(8, 30));
   // The control now covers x 48 to 55 and y 48 to 77, so the point is inside it. Its profile is
   // not modal, though, and the parent answers.
   EXPECT_EQ(call(parent, "findHitControl", "50", "60"), std::to_string(parent->getId()));

   // An unknown profile name changes nothing; a known one is taken.
   control->changeProfile(mTab);
   call(control, "setProfile", "NoSuchProfile");
   EXPECT_EQ(control->getControlProfile(), mTab);
   call(control, "setProfile", "ModalProfile");
   EXPECT_EQ(control->getControlProfile(), mModal);
   // The same point now hits the control, because its new profile is modal.
   EXPECT_EQ(call(parent, "findHitControl", "50", "60"), std::to_string(control->getId()));
}
