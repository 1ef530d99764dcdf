// Tests of a GUI control attached to a scene object: it becomes a child of the scene window and
// follows the object there, covering its bounds or centred on them, and is let go when the window
// no longer shows the object's graph.
#include <gtest/gtest.h>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "gui/core/guiControl.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

namespace
{
// Fixture for the attachment tests. The control starts under a plain holder so that a move to the
// window shows in its parent, and both the control and the window are registered by name because
// the script form of attachGui looks them up by name.
class AttachedGui : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ObjectModel::start();
      graph = objects.add(new h2dSceneGraph);
      window = objects.add(new h2dSceneWindow, "AttachWindow");
      // 6.4 pixels a world unit, the world's origin at the window's centre (320, 240).
      window->resize(Point2I(0, 0), Point2I(640, 480));
      window->setSceneGraph(graph);
      holder = objects.add(new GuiControl);
      control = objects.add(new GuiControl, "AttachControl");
      holder->addObject(control);
      control->resize(Point2I(0, 0), Point2I(20, 10));
      object = objects.add(new h2dSceneObject);
      // World bounds (0, 0) to (10, 5).
      object->getPhysics().setSize(h2dVector(10, 5));
      object->getPhysics().setPosition(h2dVector(5, 2.5f));
      graph->addToScene(object, false);
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneWindow* window = nullptr;
   GuiControl* holder = nullptr;
   GuiControl* control = nullptr;
   h2dSceneObject* object = nullptr;
};

TEST_F(AttachedGui, ASizedControlCoversTheObjectsBounds)
{
   // The last argument asks for the control to be sized to the object. At 6.4 pixels a unit the 10
   // by 5 object covers 64 by 32 pixels, and its corner at world (0, 0) falls on the window's
   // centre, (320, 240).
   ObjectModel::call(object, "attachGui", "AttachControl", "AttachWindow", "1");
   EXPECT_EQ(control->getParent(), window) << "moved from its old parent to the window";
   graph->processTick();
   EXPECT_EQ(control->getPosition(), Point2I(320, 240));
   EXPECT_EQ(control->getExtent(), Point2I(64, 32));
}

TEST_F(AttachedGui, AnUnsizedControlIsCentredAndFollows)
{
   // Without the last argument the control keeps its 20 by 10 extent and is centred. The object's
   // centre (5, 2.5) lies at 320 + 32 = 352 and 240 + 16 = 256, and half the extent is taken off
   // each.
   ObjectModel::call(object, "attachGui", "AttachControl", "AttachWindow");
   graph->processTick();
   EXPECT_EQ(control->getPosition(), Point2I(352 - 10, 256 - 5));
   EXPECT_EQ(control->getExtent(), Point2I(20, 10));
   // World x = -5 is 32 pixels left of the centre, so the expected middle moves from 352 to 288
   // while y stays at 256.
   object->setPosition(h2dVector(-5, 2.5f));
   graph->processTick();
   EXPECT_EQ(control->getPosition(), Point2I(288 - 10, 256 - 5));
   ObjectModel::call(object, "detachGui");
   // The object moves after the detach and a further tick runs, so the old position can only hold
   // if the link is really cut.
   object->setPosition(h2dVector(20, 20));
   graph->processTick();
   EXPECT_EQ(control->getPosition(), Point2I(288 - 10, 256 - 5)) << "a detached control stays";
}

TEST_F(AttachedGui, RefusedNamesAndAWindowOfAnotherGraph)
{
   startConsoleCapture();
   ObjectModel::call(object, "attachGui", "NoSuchControl", "AttachWindow");
   ObjectModel::call(object, "attachGui", "AttachControl", "NoSuchWindow");
   EXPECT_EQ(takeConsoleCapture(), "h2dSceneObject::attachGui() - Couldn't find GuiControl NoSuchControl!\n"
                                   "h2dSceneObject::attachGui() - Couldn't find h2dSceneWindow NoSuchWindow!\n");
   // A failed lookup of either name must leave the control where it was, under its old parent.
   EXPECT_EQ(control->getParent(), holder);
   object->attachGui(control, window, false);
   // The window drops the graph while the control is still attached. The mismatch is noticed in
   // the next tick, which prints the message and releases the control.
   window->resetSceneGraph();
   startConsoleCapture();
   graph->processTick();
   EXPECT_EQ(takeConsoleCapture(),
             "h2dSceneObject::updateAttachedGui() - h2dSceneWindow is not attached to my h2dSceneGraph!\n");
   EXPECT_EQ(object->getAttachedGuiControl(), nullptr);
}

TEST_F(AttachedGui, DeletingTheControlClearsTheReference)
{
   object->attachGui(control, window, true);
   // The object holds a reference to a control it does not own, so deletion from outside has to
   // reset it to null. The tick afterwards checks that updating goes on without the control.
   control->deleteObject();
   EXPECT_EQ(object->getAttachedGuiControl(), nullptr);
   graph->processTick();
}
} // namespace
