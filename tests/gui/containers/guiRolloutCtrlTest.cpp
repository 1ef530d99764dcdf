// The rollout driven through its ticks, handlers and script methods: half-distance animations
// that stop on the third tick with their callbacks, heights from the content or the default,
// the Collapsed field, and the header click.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/containers/guiRolloutCtrl.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
// Makes a rollout, gives it content, and steps its animations by hand with processTick, so heights
// can be checked tick by tick without a clock. Expanding, collapsing or clicking the header starts
// an animation; the expanded state and the script callback change when it ends, while the instant
// collapse and the Collapsed field take effect within the call. A rollout needs a child to have
// something to show, so the tests that open one add content first.
class GuiRollout : public GuiTest
{
protected:
   static std::string eval(const std::string& statement)
   {
      return Con::evaluate(("return " + statement + ";").c_str());
   }

   // A rollout named "Section" on the canvas whose callbacks note themselves in $events.
   GuiRolloutCtrl* rollout()
   {
      Con::setVariable("$events", "");
      // The callbacks belong to the name Section, under which the rollout is registered below.
      // They append to $events, so the string shows their order as well as their number.
      Con::evaluate("function Section::onExpanded(%this) { $events = $events @ \"expanded;\"; }"
                    "function Section::onCollapsed(%this) { $events = $events @ \"collapsed;\"; }");
      GuiRolloutCtrl* control = new GuiRolloutCtrl;
      EXPECT_TRUE(control->registerObject("Section"));
      mCanvas->addObject(control);
      return control;
   }

   // Ticks the rollout, noting its height after each tick.
   static std::vector<S32> tick(GuiRolloutCtrl* control, S32 ticks)
   {
      // Heights are taken after each tick, so the first entry is already one step from the start.
      std::vector<S32> heights;
      for (S32 i = 0; i < ticks; i++)
      {
         control->processTick();
         heights.push_back(control->getExtent().y);
      }
      return heights;
   }

   static GuiEventRecord at(S32 x, S32 y)
   {
      GuiEventRecord event;
      event.mousePoint = Point2I(x, y);
      return event;
   }
};
} // namespace

TEST_F(GuiRollout, WithoutContentTheDefaultHeightIsAssumedAndTheRolloutCollapses)
{
   GuiRolloutCtrl* section = rollout();
   // The expanded size is worked out even though the rollout is closed: 20 + 40 = 60.
   EXPECT_EQ(section->getExpandedRect().extent.y, 60) << "a 20-pixel header and frame plus DefaultHeight 40";
   EXPECT_FALSE(section->isExpanded()) << "nothing to show";
   EXPECT_EQ(section->getExtent(), Point2I(200, 20));
}

TEST_F(GuiRollout, AProfileWithoutItsCellsIsReportedOnWake)
{
   // The whole set-up runs inside the capture, because adding the rollout to the canvas is what
   // wakes it and prints the message.
   const std::string printed = consoleOutputOf([&] { rollout(); });
   EXPECT_NE(printed.find("GuiRolloutCtrl::onWake - profile GuiDefaultProfile has 0 bitmap cells, a rollout needs 12: "
                          "it draws nothing."),
             std::string::npos)
      << printed;
}

TEST_F(GuiRollout, ExpandingRunsHalfTheDistancePerTickAndStopsOnTheThird)
{
   GuiRolloutCtrl* section = rollout();
   GuiControl* content = makeControl(section, RectI(0, 0, 50, 76));
   EXPECT_EQ(section->getExtent().y, 100) << "20 + 76 + twice the 2-pixel margin";
   // The content's own width of 50 is replaced by 200 - 2 * 2 = 196, and its height of 76 is kept.
   EXPECT_EQ(content->getBounds(), RectI(2, 22, 196, 76));
   eval("Section.instantCollapse()");
   EXPECT_EQ(section->getExtent().y, 20);
   EXPECT_EQ(eval("Section.isExpanded()"), "0");

   eval("Section.expand()");
   EXPECT_TRUE(section->isAnimating());
   // The step is half of the whole distance, not of what remains: (100 - 20) / 2 = 40, giving 60
   // and then 100. The full height is reached on the second tick, but the animation is still
   // running.
   EXPECT_EQ(tick(section, 2), (std::vector<S32>{60, 100}));
   EXPECT_TRUE(section->isAnimating());
   EXPECT_FALSE(section->isExpanded()) << "the old state holds until the animation ends";
   // The empty string also shows that the instant collapse above did not call onCollapsed.
   EXPECT_EQ(Con::getVariable("$events"), std::string(""));
   // This tick finds the height already reached; it ends the animation, changes the state and runs
   // the callback.
   tick(section, 1);
   EXPECT_FALSE(section->isAnimating());
   EXPECT_TRUE(section->isExpanded());
   EXPECT_EQ(Con::getVariable("$events"), std::string("expanded;"));

   eval("Section.collapse()");
   EXPECT_EQ(tick(section, 3), (std::vector<S32>{60, 20, 20}));
   EXPECT_EQ(Con::getVariable("$events"), std::string("expanded;collapsed;"));
   EXPECT_FALSE(section->isExpanded());
}

TEST_F(GuiRollout, AnAnimationToTheCurrentHeightDoesNothing)
{
   GuiRolloutCtrl* section = rollout();
   // Adding content opens the rollout, which had collapsed while empty, so the expand below has no
   // distance to cover.
   makeControl(section, RectI(0, 0, 50, 76));
   eval("Section.expand()");
   EXPECT_FALSE(section->isAnimating());
   EXPECT_TRUE(section->isExpanded());
   eval("Section.instantCollapse()");
   eval("Section.collapse()");
   EXPECT_FALSE(section->isAnimating());
   EXPECT_FALSE(section->isExpanded()) << "a rollout at its header height stays collapsed";
}

TEST_F(GuiRollout, TheCollapsedFieldCollapsesAtOnce)
{
   GuiRolloutCtrl* section = rollout();
   makeControl(section, RectI(0, 0, 50, 76));
   EXPECT_EQ(eval("Section.Collapsed"), "0");
   section->setField("Collapsed", "1");
   EXPECT_EQ(section->getExtent().y, 20);
   EXPECT_EQ(eval("Section.Collapsed"), "1");
   // Reopens to the height of the content, 100, and not to the 60 of an empty rollout.
   section->setField("Collapsed", "0");
   EXPECT_EQ(section->getExtent().y, 100);
}

TEST_F(GuiRollout, AClickOnTheHeaderTogglesTheRollout)
{
   GuiRolloutCtrl* section = rollout();
   makeControl(section, RectI(0, 0, 50, 76));
   section->onMouseDown(at(50, 50));
   section->onMouseUp(at(50, 50));
   EXPECT_FALSE(section->isAnimating()) << "a release below the header";
   section->onMouseDown(at(50, 10));
   EXPECT_EQ(mCanvas->getMouseLockControl(), section);
   section->onMouseUp(at(50, 10));
   EXPECT_EQ(mCanvas->getMouseLockControl(), nullptr);
   EXPECT_TRUE(section->isAnimating());
   // The click starts an animation and does not jump, so three ticks have to pass before the
   // height is final.
   tick(section, 3);
   EXPECT_EQ(section->getExtent().y, 20);

   section->setField("ClickCollapse", "0");
   section->onMouseDown(at(50, 10));
   section->onMouseUp(at(50, 10));
   EXPECT_FALSE(section->isAnimating());
}

TEST_F(GuiRollout, InsideAScrolledStackAGrowingRolloutKeepsItselfInView)
{
   GuiScrollCtrl* scroll = makeControl<GuiScrollCtrl>(mCanvas, RectI(0, 0, 200, 100));
   GuiControl* stack = makeControl(scroll, RectI(0, 0, 180, 400));
   GuiRolloutCtrl* section = rollout();
   // The helper puts the rollout on the canvas, so it is taken off there before it joins the
   // stack. It keeps its name, and script can still reach it.
   mCanvas->removeObject(section);
   stack->addObject(section);
   section->resize(Point2I(0, 300), Point2I(180, 20));
   makeControl(section, RectI(0, 0, 50, 76));
   // The rollout has to start closed, since expanding one already at full height would not animate
   // and nothing would scroll. The start position is read after this, so earlier scrolling is not
   // counted.
   eval("Section.instantCollapse()");
   const S32 start = scroll->getScrollPosition().y;
   eval("Section.expand()");
   tick(section, 3);
   EXPECT_GT(scroll->getScrollPosition().y, start + 200) << "the rollout lies 300 down a 100-high view";
   // This position is relative to the stack, which is what the view scrolls, so it can be compared
   // with the scroll position directly.
   const S32 top = section->getPosition().y;
   EXPECT_LE(scroll->getScrollPosition().y, top);
   EXPECT_GT(scroll->getScrollPosition().y + scroll->getContentExtent().y, top) << "the rollout, taller than the view, shows from its top";
}

TEST_F(GuiRollout, DefaultsFromScript)
{
   // The header height, margin and default height read here are the numbers behind the 60 and 100
   // expected in the other tests.
   const std::string id = eval("new GuiRolloutCtrl()");
   EXPECT_EQ(eval(id + ".extent"), "200 20");
   EXPECT_EQ(eval(id + ".Margin"), "2 2");
   EXPECT_EQ(eval(id + ".DefaultHeight"), "40");
   EXPECT_EQ(eval(id + ".ClickCollapse"), "1");
   EXPECT_EQ(eval(id + ".canSave"), "0");
}
