// The sizing rules children follow when their parent changes size, the minimum extent, and
// the moves that change no size.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "gui/guiTestSupport.h"

namespace
{
// Checks what resizing does to a control and its children. Each table row describes one axis and
// is run twice, once as x and once as y, by building a parent and child, storing the old geometry
// through fields and then resizing the parent. The remaining tests cover the minimum extent and
// the notifications, using a control that counts the calls it receives.
struct SizingCase
{
   const char* name;
   // The number given to setSizing. With a parent going from 100 to 150 and a child at 10 of size
   // 20, rule 1 adds the 50 to the size (70) and rule 2 adds it to the position (60). Rule 3
   // centers and rule 4 scales.
   S32 rule;
   S32 oldParent, newParent;
   S32 position, size;
   // Centering halves the free space and rounds down: (10 - 21) / 2 is -5.5 and gives -6. Scaling
   // 1 from 3 to 10 gives 3.33, cut to 3. An expected size of 8 is read as the horizontal minimum
   // and becomes 2 on the y axis, so a row must not use 8 for an ordinary size.
   S32 expectedPosition, expectedSize;
};

// One axis of each case; the other axis keeps the "right"/"bottom" rule.
const SizingCase SizingCases[] = {
   {"right keeps", 0, 100, 150, 10, 20, 10, 20},
   {"width grows", 1, 100, 150, 10, 20, 10, 70},
   {"width shrinks to the minimum", 1, 100, 50, 10, 20, 10, 8},
   {"left moves", 2, 100, 150, 10, 20, 60, 20},
   {"center even", 3, 100, 120, 0, 20, 50, 20},
   {"center odd difference", 3, 10, 101, 0, 20, 40, 20},
   {"center negative odd rounds down", 3, 100, 10, 0, 21, -6, 21},
   {"relative scales", 4, 100, 200, 10, 20, 20, 40},
   {"relative truncates toward zero", 4, 3, 10, 1, 9, 3, 30},
   {"relative from a zero size keeps", 4, 0, 200, 10, 20, 10, 20},
};

class GuiSizing : public GuiTest, public testing::WithParamInterface<SizingCase>
{
};
} // namespace

TEST_P(GuiSizing, EachAxisFollowsItsRule)
{
   const SizingCase& c = GetParam();
   for (bool horizontal : {true, false})
   {
      // Sizes on the tested axis are stored as fields do, so a parent may start at 0.
      auto onAxis = [horizontal](S32 value, S32 other) {
         // The tested value goes first for x and second for y: 100 with 480 becomes "100 480" or
         // "480 100".
         return horizontal ? std::to_string(value) + " " + std::to_string(other)
                           : std::to_string(other) + " " + std::to_string(value);
      };
      GuiControl* parent = makeControl(nullptr, RectI(0, 0, 640, 480));
      parent->setField("Extent", onAxis(c.oldParent, 480).c_str());
      GuiControl* child = makeControl(parent, RectI(0, 0, 64, 64));
      child->setField("Position", onAxis(c.position, 5).c_str());
      child->setField("Extent", onAxis(c.size, 30).c_str());
      child->setSizing(horizontal ? c.rule : 0, horizontal ? 0 : c.rule);
      // In the y pass the parent's width also changes, from 480 to 640. That does not disturb the
      // result because the child's x axis has rule 0.
      parent->resize(Point2I(0, 0), horizontal ? Point2I(c.newParent, 480) : Point2I(640, c.newParent));
      const S32 position = horizontal ? child->getPosition().x : child->getPosition().y;
      const S32 size = horizontal ? child->getExtent().x : child->getExtent().y;
      EXPECT_EQ(position, c.expectedPosition) << c.name << (horizontal ? " (x)" : " (y)");
      // The vertical minimum is 2, the horizontal 8.
      const S32 expectedSize = !horizontal && c.expectedSize == 8 ? 2 : c.expectedSize;
      EXPECT_EQ(size, expectedSize) << c.name << (horizontal ? " (x)" : " (y)");
      parent->deleteObject();
   }
}

INSTANTIATE_TEST_SUITE_P(Rules, GuiSizing, testing::ValuesIn(SizingCases),
                         [](const testing::TestParamInfo<SizingCase>& info) {
                            std::string name = info.param.name;
                            // Test names may hold only letters, digits and underscores, so "center
                            // even" becomes center_even. Two rows must not end up with the same
                            // name.
                            for (char& ch : name)
                               if (!isalnum(U8(ch)))
                                  ch = '_';
                            return name;
                         });

namespace
{
// A control that counts the notifications resize sends.
class CountingCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(CountingCtrl, GuiControl);
   void onChildResized(GuiControl*) override { childResized++; }
   void onParentResized(const Point2I& oldExtent, const Point2I& newExtent) override
   {
      parentResized++;
      // The base version has to run as well, since counting must not replace the normal handling.
      Parent::onParentResized(oldExtent, newExtent);
   }
   S32 childResized = 0;
   S32 parentResized = 0;
};
IMPLEMENT_CONSOLE_CLASS(CountingCtrl);

using GuiResize = GuiTest;
} // namespace

TEST_F(GuiResize, ResizingToNothingGivesTheMinimumExtent)
{
   GuiControl* control = makeControl(mCanvas, RectI(0, 0, 100, 100));
   control->resize(Point2I(3, 4), Point2I(0, 0));
   EXPECT_EQ(control->getExtent(), Point2I(8, 2));
   EXPECT_EQ(control->getPosition(), Point2I(3, 4));
}

TEST_F(GuiResize, AMoveWithTheSameExtentNotifiesNobodyAndDirtiesNothing)
{
   CountingCtrl* parent = makeControl<CountingCtrl>(mCanvas, RectI(0, 0, 200, 200));
   CountingCtrl* control = makeControl<CountingCtrl>(parent, RectI(10, 10, 50, 50));
   CountingCtrl* child = makeControl<CountingCtrl>(control, RectI(0, 0, 20, 20));
   // At the minimum extent, a smaller request clamps back to the same extent.
   control->resize(Point2I(0, 0), Point2I(8, 2));
   // The set-up resize above may itself mark the canvas and raise the counters, so everything is
   // cleared after it.
   mCanvas->clearDirtyRect();
   parent->childResized = 0;
   child->parentResized = 0;
   // The request of 1 1 clamps to 8 2, the extent it already has, so only the position changes.
   control->resize(Point2I(30, 40), Point2I(1, 1));
   EXPECT_EQ(control->getPosition(), Point2I(30, 40));
   EXPECT_EQ(parent->childResized, 0);
   EXPECT_EQ(child->parentResized, 0);
   EXPECT_EQ(mCanvas->getDirtyRect().extent.x, 0);

   control->resize(Point2I(30, 40), Point2I(60, 20));
   EXPECT_EQ(parent->childResized, 1);
   EXPECT_EQ(child->parentResized, 1);
   // The old and the new rectangles in canvas coordinates.
   EXPECT_EQ(mCanvas->getDirtyRect(), RectI(30, 40, 60, 20));
}

TEST_F(GuiResize, AnExtentFieldBelowTheMinimumStaysUntilTheNextResize)
{
   GuiControl* control = makeControl(mCanvas, RectI(0, 0, 100, 100));
   control->setField("Extent", "3 1");
   EXPECT_EQ(control->getExtent(), Point2I(3, 1));
   // The position change goes through the clamp with the stored extent, and 3 1 becomes 8 2.
   control->setPosition(Point2I(1, 1));
   EXPECT_EQ(control->getExtent(), Point2I(8, 2));
}
