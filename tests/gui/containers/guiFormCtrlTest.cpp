// The form and the pane driven through their handlers and script methods: the form's short
// caption, its one content child, dragging by the caption bar and "onResize"; the pane's
// collapsing by its bar, its height kept across a collapse, and its caption from a language id.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiFormCtrl.h"
#include "core/iTickable.h"
#include "gui/containers/guiPaneControl.h"
#include "gui/controls/guiFontTest.h"
#include "support/consoleCapture.h"

namespace
{
// Calls the mouse handlers of forms and panes directly with hand-made events, runs script
// statements through the console, and then checks bounds, captions, parents and the mouse lock.
// The order of events matters: a press on a bar sets the state that the following drag, leave or
// release acts on. The dragged form gets a parent first, because the parent's extent limits the
// drag. The caption test builds its own profile, since it measures text against the widths of the
// bar's cells.
class GuiForm : public GuiFontTest
{
protected:
   // A 14-point profile whose bitmap has five cells: 20-wide caps 0 and 1 (so the bar is 20
   // wide), and the bar's left cap, middle and a 10-wide right cap.
   GuiControlProfile* barProfile(const char* name)
   {
      // The image is written before the bitmap field names it, so it exists whenever the profile
      // comes to load it. The cell widths feed the caption arithmetic: 150 - 10 - 20 leaves 120
      // pixels.
      writeImage("art/bar.png", GuiFixtures::bitmapOf({
                                   "##################################################################",
                                   "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                   "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                   "rrrrrrrrrrrrrrrrrrrr#gggggggggggggggggggg#wwww#bbbbbbbb#wwwwwwwwww#",
                                   "##################################################################",
                                }));
      GuiControlProfile* profile = fontProfile(name);
      profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/bar");
      return profile;
   }

   // Wrapping the statement in a return makes its value come back as a string, so callers compare
   // numbers and flags with text such as "0".
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // Points are canvas coordinates, not relative to the control: for a form at (50, 50), the point
   // (60, 55) is 10 across and 5 down inside it.
   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }
};
} // namespace

TEST_F(GuiForm, ACaptionThatDoesNotFitIsCutWithDots)
{
   GuiControlProfile* profile = barProfile("FormProfile");
   const char* caption = "A caption far too long for its little form";
   GuiFormCtrl* form = makeControl<GuiFormCtrl>(mCanvas, RectI(0, 0, 150, 100), profile);
   form->setCaption(caption);
   // The bounds stay the same; the call gives the form a resize after its caption was set, and a
   // resize works out the short caption again.
   form->resize(form->getPosition(), form->getExtent());
   GFont* font = profile->mFont;
   ASSERT_NE(font, nullptr);
   // Guards the test itself: a caption that fitted in 120 pixels would not be cut, and the checks
   // below would say nothing.
   ASSERT_GT(S32(font->getStrWidth(caption)), 120);
   const std::string shown = form->shownCaption();
   // With fewer than three characters the unsigned size() - 3 would wrap around and substr would
   // throw, so the test stops here instead.
   ASSERT_GE(shown.size(), 3u);
   EXPECT_EQ(shown.substr(shown.size() - 3), "...");
   const std::string prefix = shown.substr(0, shown.size() - 3);
   EXPECT_EQ(std::string(caption).substr(0, prefix.size()), prefix);
   EXPECT_LT(S32(font->getStrWidth(shown.c_str())), 120) << "150 - the 10-wide right cap - the 20-wide bar";
   // One more character before the dots must already be too wide. Together with the check above
   // this pins the cut to one exact length, not merely to some prefix that fits.
   const std::string longer = std::string(caption).substr(0, prefix.size() + 1) + "...";
   EXPECT_GE(S32(font->getStrWidth(longer.c_str())), 120) << "the longest prefix that fits";

   form->resize(form->getPosition(), Point2I(600, 100));
   EXPECT_EQ(std::string(form->shownCaption()), caption) << "wide enough again";
}

TEST_F(GuiForm, AFormTakesOneContentChildAndSavesOnlyNestedForms)
{
   // The holder gives the form a parent of its own, so a child the form turns away has a known
   // place to land.
   GuiControl* holder = makeControl(mCanvas, RectI(0, 0, 400, 400));
   GuiFormCtrl* form = makeControl<GuiFormCtrl>(holder, RectI(0, 0, 200, 200));
   GuiFormCtrl* nested = makeControl<GuiFormCtrl>(form, RectI(0, 0, 50, 50));
   EXPECT_EQ(nested->getParent(), form);
   EXPECT_TRUE(nested->getCanSave());
   startConsoleCapture();
   GuiControl* extra = makeControl(form, RectI(0, 0, 50, 50));
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!"), std::string::npos);
   EXPECT_EQ(extra->getParent(), holder);

   // Made without a parent so that HasMenu is set before the form joins the holder and before it
   // gets children, as the flag raises the number of children it takes.
   GuiFormCtrl* withMenu = makeControl<GuiFormCtrl>(nullptr, RectI(0, 0, 200, 200));
   withMenu->setField("HasMenu", "1");
   holder->addObject(withMenu);
   GuiControl* first = makeControl(withMenu, RectI(0, 0, 50, 50));
   GuiControl* second = makeControl(withMenu, RectI(0, 0, 50, 50));
   GuiControl* third = makeControl(withMenu, RectI(0, 0, 50, 50));
   EXPECT_EQ(first->getParent(), withMenu);
   EXPECT_FALSE(first->getCanSave()) << "content that is not a form is not saved";
   EXPECT_EQ(second->getParent(), withMenu) << "a form with a menu has room for the menu bar and one child";
   EXPECT_EQ(third->getParent(), holder);
}

TEST_F(GuiForm, AFormWithAMenuMakesATickingMenuBarOnAdd)
{
   // Script assigns the fields in the braces before the object is registered, so HasMenu is
   // already set when the form's onAdd runs.
   Con::evaluate("new GuiFormCtrl(MenuForm) { HasMenu = 1; };");
   GuiFormCtrl* form = dynamic_cast<GuiFormCtrl*>(Sim::findObject("MenuForm"));
   ASSERT_NE(form, nullptr);
   const std::string menuId = eval("MenuForm.getMenuID()");
   SimObject* menu = Sim::findObject(menuId.c_str());
   ASSERT_NE(menu, nullptr) << menuId;
   EXPECT_STREQ(menu->getClassName(), "GuiMenuBar");
   EXPECT_EQ(static_cast<GuiControl*>(menu)->getParent(), form);
   // A cast across the class hierarchy: the menu bar is reached as a SimObject, and its ticking
   // side is a separate interface.
   ITickable* ticking = dynamic_cast<ITickable*>(menu);
   ASSERT_NE(ticking, nullptr);
   EXPECT_TRUE(ticking->isProcessingTicks());
   form->deleteObject();
}

TEST_F(GuiForm, AMovableFormIsDraggedByItsCaptionBarInsideItsParent)
{
   // The callback is found through the object's name, so the form below is registered as
   // MovingForm.
   Con::evaluate("function MovingForm::onResize(%this) { $resized++; }");
   Con::setVariable("$resized", "0");
   GuiControl* holder = makeControl(mCanvas, RectI(0, 0, 400, 300));
   GuiFormCtrl* form = new GuiFormCtrl;
   ASSERT_TRUE(form->registerObject("MovingForm"));
   form->resize(Point2I(50, 50), Point2I(100, 100));
   holder->addObject(form);
   // The same gesture as the one after Movable is set, so the flag alone accounts for the
   // different result.
   form->onMouseDown(at(60, 55));
   form->onMouseDragged(at(90, 85));
   form->onMouseUp(at(90, 85));
   EXPECT_EQ(form->getPosition(), Point2I(50, 50)) << "not movable";

   form->setField("Movable", "1");
   // Read after the set-up, because resizing and adding the form may already have raised the
   // counter.
   const S32 before = Con::getIntVariable("$resized");
   form->onMouseDown(at(60, 55));
   EXPECT_EQ(mCanvas->getMouseLockControl(), form);
   form->onMouseDragged(at(90, 85));
   EXPECT_EQ(form->getPosition(), Point2I(80, 80));
   // The pointer has gone 840 right of the press, which would put the form at x 890. It stops at
   // 400 - 100 = 300, with its right edge on the holder's.
   form->onMouseDragged(at(900, 85));
   EXPECT_EQ(form->getPosition(), Point2I(300, 80));
   form->onMouseUp(at(900, 85));
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   EXPECT_EQ(Con::getIntVariable("$resized"), before + 2) << "onResize after every resize";

   // The form is now at (300, 80), so this press is 70 pixels down inside it.
   form->onMouseDown(at(320, 150));
   form->onMouseDragged(at(330, 160));
   form->onMouseUp(at(330, 160));
   EXPECT_EQ(form->getPosition(), Point2I(300, 80)) << "a press below the bar does not move the form";
}

TEST_F(GuiForm, TheBarTracksTheCursor)
{
   GuiFormCtrl* form = makeControl<GuiFormCtrl>(mCanvas, RectI(0, 0, 100, 100));
   // Entering marks the bar as hovered without looking at the point, which is 50 down. The move to
   // the same point then corrects it.
   form->onMouseEnter(at(10, 50));
   EXPECT_TRUE(form->isMouseOverBar());
   form->onMouseMove(at(10, 50));
   EXPECT_FALSE(form->isMouseOverBar());
   form->onMouseMove(at(10, 5));
   EXPECT_TRUE(form->isMouseOverBar());
   form->onMouseLeave(at(200, 5));
   EXPECT_FALSE(form->isMouseOverBar());
}

TEST_F(GuiForm, FormScriptMethodsAndDefaults)
{
   // The statement's value is the new object's id, and script accepts that number in place of a
   // name in the calls that follow.
   const std::string id = eval("new GuiFormCtrl()");
   EXPECT_EQ(eval(id + ".Caption"), "[none]");
   EXPECT_EQ(eval(id + ".minExtent"), "10 10");
   EXPECT_EQ(eval(id + ".getMenuID()"), "0");
   eval(id + ".setCaption(\"Tools\")");
   EXPECT_EQ(eval(id + ".Caption"), "Tools");
}

TEST_F(GuiForm, APaneKeepsItsHeightAcrossACollapseAndTakesTheNewWidth)
{
   GuiPaneControl* pane = makeControl<GuiPaneControl>(mCanvas, RectI(10, 10, 200, 150));
   GuiControl* content = makeControl(pane, RectI(0, 0, 10, 10));
   pane->resize(Point2I(10, 10), Point2I(200, 150));
   EXPECT_EQ(content->getBounds(), RectI(0, 20, 200, 130)) << "the content sits below the 20-pixel bar";
   pane->setCollapsed(true);
   EXPECT_EQ(pane->getExtent(), Point2I(200, 20));
   EXPECT_FALSE(content->isVisible());
   // While collapsed, the pane takes the new width but does not treat the 20 as its height.
   // Opening it combines the new 300 with the remembered 150, and the content gets 150 - 20 = 130.
   pane->resize(Point2I(10, 10), Point2I(300, 20));
   pane->setCollapsed(false);
   EXPECT_EQ(pane->getExtent(), Point2I(300, 150));
   EXPECT_TRUE(content->isVisible());
   EXPECT_EQ(content->getBounds(), RectI(0, 20, 300, 130));
}

TEST_F(GuiForm, AClickOnThePaneBarTogglesIt)
{
   GuiPaneControl* pane = makeControl<GuiPaneControl>(mCanvas, RectI(0, 0, 200, 150));
   // The pane needs a child here, since one without content refuses to collapse.
   makeControl(pane, RectI(0, 0, 10, 10));
   pane->onMouseDown(at(50, 5));
   EXPECT_TRUE(pane->isBarPressed());
   pane->onMouseUp(at(50, 5));
   EXPECT_TRUE(pane->isCollapsed());
   pane->onMouseDown(at(50, 5));
   // Leaving comes between press and release, as it would with a real pointer. The release at y 60
   // is off the 20-pixel bar, so the pane keeps its state.
   pane->onMouseLeave(at(50, 60));
   pane->onMouseUp(at(50, 60));
   EXPECT_TRUE(pane->isCollapsed()) << "released away from the bar";
   Con::evaluate(("return " + std::to_string(pane->getId()) + ".setCollapsed(false);").c_str());
   EXPECT_FALSE(pane->isCollapsed());

   pane->setField("collapsable", "0");
   // One check covers both ways of closing: if either the click or setCollapsed got through, the
   // pane would end up collapsed.
   pane->onMouseDown(at(50, 5));
   pane->onMouseUp(at(50, 5));
   pane->setCollapsed(true);
   EXPECT_FALSE(pane->isCollapsed()) << "a pane that is not collapsable stays open";
   GuiPaneControl* empty = makeControl<GuiPaneControl>(mCanvas, RectI(0, 0, 200, 150));
   empty->setCollapsed(true);
   EXPECT_FALSE(empty->isCollapsed()) << "nothing to collapse without content";
}

TEST_F(GuiForm, APaneCaptionComesFromALanguageIdVariable)
{
   GuiPaneControl* pane = makeControl<GuiPaneControl>(mCanvas, RectI(0, 0, 200, 150));
   EXPECT_EQ(std::string(pane->getCaption()), "A Pane");
   // A variable with no value behind it gives -1 and leaves the present caption alone, here the
   // default.
   EXPECT_EQ(pane->setCaptionID("$NoSuchId"), -1);
   EXPECT_EQ(std::string(pane->getCaption()), "A Pane");
}
