// Tests of the scene window's mouse input: window and object callbacks and their switches, enter
// and leave over overlapping objects, the callback arguments, mouse-locked objects, the object
// filters, the graph's callback and the modifier variables.
#include <string>

#include <gtest/gtest.h>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "console/console.h"
#include "gui/core/guiTypes.h"
#include "support/consoleCapture.h"
#include "support/objectModel.h"

namespace
{
// SetUp() defines a script function for each of these names on each named object. A callback
// missing from the list would leave no trace in the log, and a test could not notice it.
const char* const Callbacks[] = {"onMouseDown",     "onMouseUp",        "onMouseMove",       "onMouseDragged",
                                 "onRightMouseDown", "onRightMouseUp",  "onRightMouseDragged",
                                 "onMouseWheelUp",  "onMouseWheelDown", "onMouseEnter",      "onMouseLeave"};

// Fixture that feeds event records straight to the window and reads back what script was told.
// Script functions append to one console variable and overwrite another with their arguments, so
// the log holds the whole sequence while the arguments are those of the last callback only.
class SceneWindowInput : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The script functions below need the running object model. In their format string "%%"
      // yields the single "%" of a script variable, and name + 5 skips "Mouse", so MouseA logs as
      // "A.onMouseDown ".
      ObjectModel::start();
      // Every callback of the named objects, the window and the graph appends "name.callback".
      for (const char* name : {"MouseA", "MouseB", "MouseWindow", "MouseGraph"})
         for (const char* callback : Callbacks)
            Con::evaluatef("function %s::%s(%%this, %%modifier, %%point, %%clicks) { $MouseTest::log = "
                           "$MouseTest::log @ \"%s.%s \"; $MouseTest::args = %%modifier @ \"|\" @ %%point @ \"|\" @ "
                           "%%clicks; }",
                           name, callback, name + 5, callback);
      // Console variables outlive a test, so whatever an earlier one left in the log is dropped
      // here.
      Con::setVariable("MouseTest::log", "");
      // The names given here, like those passed to add(), must match the ones in the loop above,
      // since script finds the callbacks by object name.
      graph = objects.add(new h2dSceneGraph, "MouseGraph");
      window = objects.add(new h2dSceneWindow, "MouseWindow");
      // 640 by 480 pixels over the world area (-50, -37.5) to (50, 37.5): 6.4 pixels a unit.
      window->resize(Point2I(0, 0), Point2I(640, 480));
      window->setSceneGraph(graph);
   }

   // A square object of the given size with its top-left corner at (x, y), hearing the mouse.
   h2dSceneObject* add(const char* name, F32 x, F32 y, F32 size)
   {
      h2dSceneObject* object = objects.add(new h2dSceneObject, name);
      object->getPhysics().setSize(h2dVector(size, size));
      // The physics position is the centre of the object, so half the size is added: a size of 10
      // at (0, 0) is centred on (5, 5).
      object->getPhysics().setPosition(h2dVector(x + size * 0.5f, y + size * 0.5f));
      graph->addToScene(object, false);
      object->setUseMouseEvents(true);
      return object;
   }

   // The event record of the world point (x, y).
   static GuiEventRecord at(F32 x, F32 y, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEventRecord event;
      // World (5, 5) becomes pixel (352, 272): 55 * 6.4 and 42.5 * 6.4. Fractions are cut off, so
      // a point that does not fall on a whole pixel comes back slightly shifted. The window sits
      // at (0, 0), so no offset is added.
      event.mousePoint = Point2I(S32((x + 50.0f) * 6.4f), S32((y + 37.5f) * 6.4f));
      event.modifier = modifier;
      event.mouseClickCount = clicks;
      return event;
   }

   // The callbacks since the last call, in order.
   static std::string log()
   {
      // The text is copied before the variable is cleared, as the returned pointer need not stay
      // valid after that. Reading empties the log, so each expectation covers only the events
      // since the previous one.
      std::string text = Con::getVariable("MouseTest::log");
      Con::setVariable("MouseTest::log", "");
      return text;
   }

   std::string overObjects() const
   {
      // Keeps the window's own order, which the tests expect to be front to back.
      std::string names;
      for (SimObject* object : window->getMouseOverObjects())
         names += std::string(object->getName()) + " ";
      return names;
   }

   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
   h2dSceneWindow* window = nullptr;
};

TEST_F(SceneWindowInput, AFreshWindowCallsItselfOnlyAndTheSwitchesReverseThat)
{
   add("MouseA", 0, 0, 10);
   window->onMouseDown(at(5, 5));
   EXPECT_EQ(log(), "Window.onMouseDown ");
   window->setUseObjectMouseEvents(true);
   window->setUseWindowMouseEvents(false);
   window->onMouseDown(at(5, 5));
   // The press is the first event the object sees, so it is entered first; enter does not depend
   // on a mouse move. The graph hears the event after the object.
   EXPECT_EQ(log(), "A.onMouseEnter A.onMouseDown Graph.onMouseDown ");
   window->onMouseEnter(at(5, 5));
   EXPECT_EQ(log(), "Window.onMouseEnter ") << "entering the control always reaches the window";
}

TEST_F(SceneWindowInput, TheWheelReachesTheWindowAndIsReportedHandled)
{
   EXPECT_TRUE(window->onMouseWheelUp(at(0, 0)));
   EXPECT_TRUE(window->onMouseWheelDown(at(0, 0)));
   EXPECT_EQ(log(), "Window.onMouseWheelUp Window.onMouseWheelDown ");
}

TEST_F(SceneWindowInput, EnterAndLeaveOverTwoOverlappingObjects)
{
   window->setUseWindowMouseEvents(false);
   window->setUseObjectMouseEvents(true);
   // A covers x 0 to 20 and B covers 10 to 30, so x 5 hits A alone, 15 hits both, 25 hits B alone
   // and -30 hits neither.
   add("MouseA", 0, 0, 20);
   add("MouseB", 10, 0, 20);
   window->onMouseMove(at(5, 5));
   EXPECT_EQ(log(), "A.onMouseEnter A.onMouseMove Graph.onMouseMove ");
   EXPECT_EQ(overObjects(), "MouseA ");
   window->onMouseMove(at(15, 5));
   EXPECT_EQ(log(), "B.onMouseEnter B.onMouseMove A.onMouseMove Graph.onMouseMove ")
      << "only B is entered; B, added later, is in front";
   EXPECT_EQ(overObjects(), "MouseB MouseA ");
   window->onMouseMove(at(25, 5));
   // Leave is told before the event itself goes to the objects still under the mouse. B gets no
   // second enter, because it was already under the mouse at the previous event.
   EXPECT_EQ(log(), "A.onMouseLeave B.onMouseMove Graph.onMouseMove ");
   window->onMouseMove(at(-30, 5));
   EXPECT_EQ(log(), "B.onMouseLeave ") << "nothing under the mouse: leave, and no graph callback";
   EXPECT_EQ(overObjects(), "");
   window->onMouseMove(at(15, 5));
   EXPECT_EQ(log(), "B.onMouseEnter A.onMouseEnter B.onMouseMove A.onMouseMove Graph.onMouseMove ");
   window->onMouseMove(at(-30, -30));
   EXPECT_EQ(log(), "B.onMouseLeave A.onMouseLeave ");
}

TEST_F(SceneWindowInput, AClickReachesTheObjectAndThenTheGraphWithTheArguments)
{
   window->setUseObjectMouseEvents(true);
   add("MouseA", 0, 0, 20);
   window->onMouseDown(at(5, 2.5f, 5, 2));
   EXPECT_EQ(log(), "Window.onMouseDown A.onMouseEnter A.onMouseDown Graph.onMouseDown ");
   // The parts are modifier, point and click count. The graph was called last, so these are its
   // arguments, and the point is in world units rather than pixels.
   EXPECT_STREQ(Con::getVariable("MouseTest::args"), "5|5.000000 2.500000|2");
   window->onRightMouseUp(at(-40, -30, 0, 1));
   EXPECT_EQ(log(), "Window.onRightMouseUp A.onMouseLeave ") << "a click on empty space reaches no graph";
}

TEST_F(SceneWindowInput, AnObjectNotUsingMouseEventsIsNeverTold)
{
   window->setUseWindowMouseEvents(false);
   window->setUseObjectMouseEvents(true);
   add("MouseA", 0, 0, 20)->setUseMouseEvents(false);
   window->onMouseMove(at(5, 5));
   window->onMouseDown(at(5, 5));
   window->onMouseMove(at(-30, 5));
   // The object still counts as being under the mouse, so the graph hears the first two events.
   // The third hits nothing and reaches neither.
   EXPECT_EQ(log(), "Graph.onMouseMove Graph.onMouseDown ");
   EXPECT_EQ(overObjects(), "");
}

TEST_F(SceneWindowInput, AMouseLockedObjectHearsEveryEventOnce)
{
   window->setUseWindowMouseEvents(false);
   window->setUseObjectMouseEvents(true);
   h2dSceneObject* a = add("MouseA", 0, 0, 20);
   ObjectModel::call(a, "setMouseLocked", "true");
   EXPECT_STREQ(ObjectModel::call(a, "getMouseLocked"), "1");
   EXPECT_EQ(graph->getMouseLockedObjects().size(), 1u);
   window->onMouseDragged(at(-40, -30));
   EXPECT_EQ(log(), "A.onMouseDragged ") << "away from the object";
   window->onMouseDragged(at(5, 5));
   // Locked objects are served first, so the drag comes before the enter. The later pass over the
   // objects under the mouse enters A but does not hand it the drag again.
   EXPECT_EQ(log(), "A.onMouseDragged A.onMouseEnter Graph.onMouseDragged ") << "under the mouse: once";
   ObjectModel::call(a, "setUseMouseEvents", "0");
   EXPECT_STREQ(ObjectModel::call(a, "getUseMouseEvents"), "0");
   window->onMouseUp(at(-40, -30));
   // A is no longer under the mouse, yet no leave is logged: with its switch off, only the event
   // delivered through the lock gets through.
   EXPECT_EQ(log(), "A.onMouseUp ") << "locked objects hear events whatever their own switch says";
   graph->removeFromScene(a);
   EXPECT_FALSE(a->getMouseLocked()) << "leaving the graph ends the lock";
   EXPECT_EQ(graph->getMouseLockedObjects().size(), 0u);
}

TEST_F(SceneWindowInput, LockingNeedsAGraph)
{
   h2dSceneObject* loose = objects.add(new h2dSceneObject);
   startConsoleCapture();
   loose->setMouseLocked(true);
   EXPECT_EQ(takeConsoleCapture(), "h2dSceneObject::setMouseLocked - Object is not in a scenegraph!\n");
   EXPECT_FALSE(loose->getMouseLocked());
}

TEST_F(SceneWindowInput, FiltersChooseWhichObjectsHearTheMouse)
{
   window->setUseWindowMouseEvents(false);
   window->setUseObjectMouseEvents(true);
   // Both objects cover the same area, so only the filters decide which of them hears an event. A
   // differs by layer, B by graph group.
   h2dSceneObject* a = add("MouseA", 0, 0, 20);
   h2dSceneObject* b = add("MouseB", 0, 0, 20);
   a->setLayer(3);
   b->setGraphGroup(5);
   startConsoleCapture();
   ObjectModel::call(window, "setObjectMouseEventLayerFilter", "3 40");
   EXPECT_EQ(takeConsoleCapture(),
             "h2dSceneWindow::setObjectMouseEventLayerFilter() - Invalid layer specified (40); skipped!\n");
   // The bad 40 is skipped on its own; the valid 3 beside it still sets bit 3.
   EXPECT_EQ(window->getObjectMouseLayerFilter(), 1u << 3);
   window->onMouseMove(at(5, 5));
   EXPECT_EQ(log(), "A.onMouseEnter A.onMouseMove Graph.onMouseMove ");
   // The first value is the group mask, 32 being bit 5, and the second the layer mask, where -1
   // sets every bit. This call replaces the layer filter set before, so A drops out and B comes
   // in.
   ObjectModel::call(window, "setObjectMouseEventFilter", "32", "-1");
   window->onMouseMove(at(5, 6));
   EXPECT_EQ(log(), "A.onMouseLeave B.onMouseEnter B.onMouseMove Graph.onMouseMove ") << "group 5 only";
   b->setVisible(false);
   window->onMouseMove(at(5, 7));
   EXPECT_EQ(log(), "B.onMouseLeave ");
   // B is still hidden; the flag lets invisible objects be picked, so it is entered again.
   ObjectModel::call(window, "setObjectMouseEventInvisibleFilter", "1");
   window->onMouseMove(at(5, 8));
   EXPECT_EQ(log(), "B.onMouseEnter B.onMouseMove Graph.onMouseMove ");
   startConsoleCapture();
   ObjectModel::call(window, "setObjectMouseEventGroupFilter", "");
   EXPECT_EQ(takeConsoleCapture(),
             "h2dSceneWindow::setObjectMouseEventGroupFilter() - Invalid number of parameters!\n");
   // A call without parameters is refused with a warning and leaves the earlier mask in place.
   EXPECT_EQ(window->getObjectMouseGroupFilter(), 32u);
}

TEST_F(SceneWindowInput, WithoutAGraphTheWindowHearsPixels)
{
   window->resetSceneGraph();
   window->setUseObjectMouseEvents(true);
   GuiEventRecord event;
   event.mousePoint = Point2I(12, 34);
   window->onMouseMove(event);
   // With no graph there is nothing to pick from, so turning object events on adds no callbacks.
   // The point is passed on in pixels, and the untouched modifier and click count arrive as 0.
   EXPECT_EQ(log(), "Window.onMouseMove ");
   EXPECT_STREQ(Con::getVariable("MouseTest::args"), "0|12.000000 34.000000|0");
}

TEST_F(SceneWindowInput, TheFieldsAndTheirMethods)
{
   EXPECT_STREQ(window->getDataField(StringTable::insert("useWindowMouseEvents"), nullptr), "1");
   EXPECT_STREQ(window->getDataField(StringTable::insert("useObjectMouseEvents"), nullptr), "0");
   ObjectModel::call(window, "setLockMouse", "true");
   EXPECT_STREQ(window->getDataField(StringTable::insert("lockMouse"), nullptr), "1");
   EXPECT_STREQ(ObjectModel::call(window, "getLockMouse"), "1");
   // The switch is written through the field and read through the method, then the other way round
   // for lockMouse above, so both must share one state.
   window->setDataField(StringTable::insert("useObjectMouseEvents"), nullptr, "1");
   EXPECT_STREQ(ObjectModel::call(window, "getUseObjectMouseEvents"), "1");
   startConsoleCapture();
   ObjectModel::call(window, "setMousePosition", "1 2 3");
   EXPECT_EQ(takeConsoleCapture(), "h2dSceneWindow::setMousePosition() - Invalid number of parameters!\n");
   EXPECT_STREQ(ObjectModel::call(window, "getMousePosition"), "0.000000 0.000000") << "no canvas";
}

// Left and right keys have a bit each and the plain name combines them: SHIFT is 1 + 2 = 3, CTRL
// is 4 + 8 = 12 and ALT is 16 + 32 = 48. Script can therefore test for either side with one mask.
TEST(SceneWindowModifiers, TheVariablesNameTheModifierBits)
{
   ObjectModel::start();
   const std::pair<const char*, S32> expected[] = {{"LSHIFT", 1}, {"RSHIFT", 2}, {"SHIFT", 3},
                                                   {"LCTRL", 4},  {"RCTRL", 8},  {"CTRL", 12},
                                                   {"LALT", 16},  {"RALT", 32},  {"ALT", 48}};
   for (const auto& [name, value] : expected)
      EXPECT_EQ(Con::getIntVariable((std::string("$EventModifier::") + name).c_str()), value) << name;
}
} // namespace
