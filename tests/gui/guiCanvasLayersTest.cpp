// The canvas's top-level controls: the content at the bottom, dialogs above it sorted by layer,
// what leaving the canvas does to a control, the update region, the accelerator table and the
// focus handed on when dialogs come and go.
#include <gtest/gtest.h>

#include <vector>

#include "gui/guiTestSupport.h"
#include "platform/platformWindowState.h"

namespace
{
class GuiCanvasLayers : public GuiTest
{
protected:
   void SetUp() override
   {
      GuiTest::SetUp();
      // No window: resizing to it does nothing unless a test gives one a size.
      Platform::setWindowSize(0, 0);
   }

   void TearDown() override { Platform::setWindowSize(0, 0); }

   // A top-level control not yet on the canvas.
   GuiControl* makeTopLevel(S32 layer = 0)
   {
      GuiControl* control = makeControl(nullptr, RectI(0, 0, 640, 480));
      control->setLayer(layer);
      return control;
   }

   std::vector<GuiControl*> children() const
   {
      std::vector<GuiControl*> list;
      for (SimObject* object : *mCanvas)
         list.push_back(static_cast<GuiControl*>(object));
      return list;
   }

   static bool inGuiGroupAsleep(GuiControl* control)
   {
      return control->getGroup() == Sim::getGuiGroup() && !control->isAwake();
   }
};

using Order = std::vector<GuiControl*>;

TEST_F(GuiCanvasLayers, PushedDialogsStaySortedByLayerWithTheNewestOnTopOfItsLayer)
{
   GuiControl* content = makeTopLevel();
   GuiControl* firstOfOne = makeTopLevel();
   GuiControl* two = makeTopLevel();
   GuiControl* secondOfOne = makeTopLevel();
   GuiControl* zero = makeTopLevel();

   mCanvas->setContent(content);
   mCanvas->pushDialog(firstOfOne, 1);
   mCanvas->pushDialog(two, 2);
   mCanvas->pushDialog(secondOfOne, 1);
   EXPECT_EQ(children(), (Order{content, firstOfOne, secondOfOne, two}));
   mCanvas->pushDialog(zero);
   EXPECT_EQ(children(), (Order{content, zero, firstOfOne, secondOfOne, two}));
   for (GuiControl* control : children())
      EXPECT_TRUE(control->isAwake());
   EXPECT_EQ(secondOfOne->getLayer(), 1);
}

TEST_F(GuiCanvasLayers, NewContentReplacesTheLayerZeroControlsAndKeepsTheDialogsAboveIt)
{
   GuiControl* oldContent = makeTopLevel();
   GuiControl* layerOne = makeTopLevel();
   GuiControl* layerTwo = makeTopLevel();
   GuiControl* newContent = makeTopLevel();
   mCanvas->setContent(oldContent);
   mCanvas->pushDialog(layerOne, 1);
   mCanvas->pushDialog(layerTwo, 2);

   mCanvas->setContent(newContent);
   EXPECT_EQ(children(), (Order{newContent, layerOne, layerTwo}));
   EXPECT_EQ(mCanvas->getContent(), newContent);
   EXPECT_TRUE(inGuiGroupAsleep(oldContent));
   EXPECT_TRUE(newContent->isAwake());
}

TEST_F(GuiCanvasLayers, SettingTheCurrentContentAgainChangesNothing)
{
   GuiControl* content = makeTopLevel();
   mCanvas->setContent(content);
   mCanvas->clearDirtyRect();
   content->setField("accelerator", "ctrl a");

   mCanvas->setContent(content);
   EXPECT_EQ(mCanvas->getDirtyRect().extent.x, 0);
   EXPECT_TRUE(mCanvas->getAccelerators().empty());
   // A real change rebuilds the table and marks the whole canvas.
   mCanvas->setContent(makeTopLevel());
   mCanvas->setContent(content);
   EXPECT_EQ(mCanvas->getDirtyRect(), mCanvas->getBounds());
   ASSERT_EQ(mCanvas->getAccelerators().size(), 1u);
   EXPECT_EQ(mCanvas->getAccelerators()[0].ctrl, content);
}

TEST_F(GuiCanvasLayers, PoppingTakesTheTopChildOrTheTopOfALayer)
{
   GuiControl* content = makeTopLevel();
   GuiControl* zero = makeTopLevel();
   GuiControl* one = makeTopLevel();
   mCanvas->setContent(content);
   mCanvas->pushDialog(zero, 0);
   mCanvas->pushDialog(one, 1);

   // The top layer-0 control is the dialog above the content.
   mCanvas->popLayer(0);
   EXPECT_EQ(children(), (Order{content, one}));
   EXPECT_TRUE(inGuiGroupAsleep(zero));
   // No child has layer 5: the bottom one goes.
   mCanvas->popLayer(5);
   EXPECT_EQ(children(), (Order{one}));
   mCanvas->popDialog();
   EXPECT_TRUE(children().empty());
   EXPECT_EQ(mCanvas->getContent(), nullptr);
   // Popping an empty canvas and a control that is not on it changes nothing.
   mCanvas->popLayer(0);
   mCanvas->popDialog(content);
   EXPECT_TRUE(inGuiGroupAsleep(content));
}

TEST_F(GuiCanvasLayers, FocusGoesToTheNewTopDialogAndIsClearedWithTheLastOne)
{
   GuiControlProfile* tabbable = makeProfile("GuiTabbableProfile");
   tabbable->mTabable = true;
   tabbable->mCanKeyFocus = true;
   GuiControl* content = makeTopLevel();
   GuiControl* field = makeControl(content, RectI(0, 0, 50, 20), tabbable);
   field->setActive(true);
   GuiControl* dialog = makeTopLevel(1);
   GuiControl* button = makeControl(dialog, RectI(0, 0, 50, 20), tabbable);
   button->setActive(true);

   mCanvas->setContent(content);
   mCanvas->pushDialog(dialog, 1);
   EXPECT_TRUE(button->isFirstResponder());
   EXPECT_FALSE(field->isFirstResponder());
   // The content remembered its first focusable control when it woke.
   mCanvas->popDialog(dialog);
   EXPECT_TRUE(field->isFirstResponder());
   mCanvas->popDialog(content);
   EXPECT_EQ(mCanvas->getFirstResponder(), nullptr);
}

TEST_F(GuiCanvasLayers, OnlyTheTopDialogRegistersItsAcceleratorsAfterAPush)
{
   GuiControl* content = makeTopLevel();
   content->setField("accelerator", "ctrl a");
   GuiControl* dialog = makeTopLevel(1);
   dialog->setField("accelerator", "ctrl b");
   mCanvas->setContent(content);
   ASSERT_EQ(mCanvas->getAccelerators().size(), 1u);

   mCanvas->pushDialog(dialog, 1);
   ASSERT_EQ(mCanvas->getAccelerators().size(), 1u);
   EXPECT_EQ(mCanvas->getAccelerators()[0].ctrl, dialog);
   mCanvas->popDialog(dialog);
   ASSERT_EQ(mCanvas->getAccelerators().size(), 1u);
   EXPECT_EQ(mCanvas->getAccelerators()[0].ctrl, content);
}

TEST_F(GuiCanvasLayers, TopLevelControlsCoverTheWindow)
{
   GuiControl* content = makeControl(nullptr, RectI(10, 10, 100, 100));
   GuiControl* dialog = makeControl(nullptr, RectI(20, 20, 50, 50));
   mCanvas->pushDialog(dialog, 1);
   Platform::setWindowSize(400, 300);
   mCanvas->setContent(content);
   EXPECT_EQ(mCanvas->getBounds(), RectI(0, 0, 400, 300));
   EXPECT_EQ(content->getBounds(), RectI(0, 0, 400, 300));
   EXPECT_EQ(dialog->getBounds(), RectI(0, 0, 400, 300));
}

TEST_F(GuiCanvasLayers, TheUpdateRegionIsTheUnionOfTheLastThreeFrames)
{
   mCanvas->resetDirtyRects();
   RectI region;
   mCanvas->dirtyUnion(region);
   EXPECT_EQ(region, mCanvas->getBounds());
   EXPECT_EQ(mCanvas->getDirtyRect(), RectI(0, 0, 0, 0));

   // A rectangle stays in the union for the frame it was added and the two after it; the
   // empty rectangles lie at the origin and so take part in the box.
   mCanvas->clearDirtyRect();
   RectI dropped;
   mCanvas->dirtyUnion(dropped);
   mCanvas->dirtyUnion(dropped);
   mCanvas->dirtyUnion(dropped);
   mCanvas->addDirtyRect(RectI(10, 10, 5, 5));
   mCanvas->addDirtyRect(RectI(30, 40, 10, 10));
   for (int frame = 0; frame < 3; frame++)
   {
      mCanvas->dirtyUnion(region);
      EXPECT_EQ(region, RectI(0, 0, 40, 50)) << "frame " << frame;
   }
   mCanvas->dirtyUnion(region);
   EXPECT_EQ(region, RectI(0, 0, 0, 0));
}
} // namespace
