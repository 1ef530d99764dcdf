// Script callbacks of every kind the scene makes during a tick (collision, world limit, position
// and rotation targets, animation trigger, timer, mouse event, trigger enter and leave, path node)
// deleting their own object and another one, in both orders, or the whole scene: what they
// delete goes, nothing touches it afterwards (the sanitizer build checks that), and a scene that
// is left goes on ticking.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "H2D/paths/h2dPath.h"
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/shape3d/chainShapeStart.h"
#include "H2D/shape3d/h2dShape3D.h"
#include "H2D/trigger/h2dTrigger.h"
#include "console/console.h"
#include "core/resManager.h"
#include "gui/core/guiTypes.h"
#include "sim/simBase.h"
#include "sim/simEvents.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsShape.h"

namespace
{
// How a case makes its callback come.
enum class Drive
{
   Ticks,     // scene ticks
   SimTime,   // the simulation clock (the timer)
   MouseDown, // a mouse press on the window over the origin
};

struct DeletionCase
{
   const char* name;
   // The class of the object named "Doomed", whose callback deletes.
   const char* doomedClass;
   const char* callback;
   // Script run once "Doomed", "Other" and "Bystander" are in the scene "DeletionGraph".
   const char* setup;
   Drive drive;
};

const DeletionCase Cases[] = {
   {"collision", "h2dSceneObject", "onCollision",
    "Doomed.setPosition(\"-6 0\"); Doomed.setLinearVelocity(\"60 0\"); Doomed.setCollisionActive(1, 1);"
    "Doomed.setCollisionCallback(1); Other.setCollisionActive(0, 1);",
    Drive::Ticks},
   {"worldLimit", "h2dSceneObject", "onWorldLimit",
    "Doomed.setWorldLimit(\"BOUNCE\", -5, -5, 5, 5, 1); Doomed.setLinearVelocity(\"300 0\");", Drive::Ticks},
   {"positionTarget", "h2dSceneObject", "onPositionTarget", "Doomed.moveTo(\"3 0\", 50, 1, 1);", Drive::Ticks},
   {"rotationTarget", "h2dSceneObject", "onRotationTarget", "Doomed.rotateTo(90, 720, 1, 1);", Drive::Ticks},
   {"animationTrigger", "h2dShape3D", "onAnimationTrigger",
    "Doomed.setShape(\"shapes/chain.dts\"); Doomed.setTriggerActive(1); Doomed.playAnimation(\"wave\", 0, 0);",
    Drive::Ticks},
   {"timer", "h2dSceneObject", "onTimer", "Doomed.setTimerOn(10);", Drive::SimTime},
   {"mouseEvent", "h2dSceneObject", "onMouseDown", "Doomed.setUseMouseEvents(1); Other.setUseMouseEvents(1);",
    Drive::MouseDown},
   {"triggerEnter", "h2dTrigger", "onEnter", "Other.setCollisionActive(0, 1);", Drive::Ticks},
   {"triggerLeave", "h2dTrigger", "onLeave",
    "Other.setCollisionActive(0, 1); Other.setLinearVelocity(\"0 400\");", Drive::Ticks},
   {"pathNode", "h2dPath", "onReachNode",
    "Doomed.addNode(\"0 0\"); Doomed.addNode(\"2 0\"); Doomed.addNode(\"4 0\"); Doomed.attachObject(Other, 40);",
    Drive::Ticks},
};

// Whether the callback deletes the other object before its own or after, or the scene graph
// (and with it every object of the scene).
enum class Order
{
   OtherFirst,
   OwnFirst,
   TheScene,
};

const char* deletions(Order order)
{
   switch (order)
   {
   case Order::OtherFirst:
      return "Other.delete(); %this.delete();";
   case Order::OwnFirst:
      return "%this.delete(); Other.delete();";
   case Order::TheScene:
      break;
   }
   return "DeletionGraph.delete();";
}

class TickDeletion : public ::testing::TestWithParam<std::tuple<DeletionCase, Order>>
{
protected:
   void SetUp() override
   {
      previous = startWithChainShape(folder);
      startedQueue = !Sim::isEventQueueStarted();
      if (startedQueue)
         Sim::initEventQueue();
   }

   void TearDown() override
   {
      Con::evaluatef("function Doomed::%s() {}", std::get<0>(GetParam()).callback);
      objects.reset();
      if (startedQueue)
         Sim::shutdownEventQueue();
      std::filesystem::current_path(previous);
      TextureStart::stop();
   }

   h2dSceneObject* place(const char* className, const char* name, F32 x, F32 y, F32 size)
   {
      h2dSceneObject* object = objects->add(dynamic_cast<h2dSceneObject*>(ConsoleObject::create(className)), name);
      object->getPhysics().setSize(h2dVector(size, size));
      object->getPhysics().setPosition(h2dVector(x, y));
      graph->addToScene(object, false);
      object->updateSpatialConfig(false);
      return object;
   }

   TempFolder folder;
   std::filesystem::path previous;
   bool startedQueue = false;
   std::unique_ptr<ObjectModel::Objects> objects = std::make_unique<ObjectModel::Objects>();
   h2dSceneGraph* graph = nullptr;
};

TEST_P(TickDeletion, TheCallbackDeletesItsOwnObjectAndAnother)
{
   const DeletionCase& test = std::get<0>(GetParam());
   const Order order = std::get<1>(GetParam());
   Con::evaluatef("function Doomed::%s(%%this) { $Deletion::calls++; %s }", test.callback, deletions(order));
   Con::setIntVariable("Deletion::calls", 0);

   graph = objects->add(new h2dSceneGraph, "DeletionGraph");
   const SimObjectId graphId = graph->getId();
   const U32 baseline = graph->getSceneObjectCount();
   h2dSceneWindow* window = objects->add(new h2dSceneWindow);
   window->resize(Point2I(0, 0), Point2I(640, 480));
   window->setSceneGraph(graph);
   window->setUseObjectMouseEvents(true);
   const SimObjectId doomed = place(test.doomedClass, "Doomed", 0, 0, 4)->getId();
   const SimObjectId other = place("h2dSceneObject", "Other", 0, 0, 2)->getId();
   h2dSceneObject* bystander = place("h2dSceneObject", "Bystander", 20, 20, 1);
   const SimObjectId bystanderId = bystander->getId();
   bystander->getPhysics().setLinearVelocity(h2dVector(10, 0));
   Con::evaluate(test.setup);

   const U32 start = Sim::getCurrentTime();
   for (U32 step = 0; step < 40 && (Sim::findObject(doomed) || Sim::findObject(other)); step++)
   {
      // A deleted scene has deleted its objects by the end of its removal.
      if (!Sim::findObject(graphId))
         break;
      switch (test.drive)
      {
      case Drive::Ticks:
         graph->processTick();
         break;
      case Drive::SimTime:
         Sim::advanceToTime(start + (step + 1) * 10);
         break;
      case Drive::MouseDown:
      {
         GuiEventRecord event;
         // The world's origin, in the middle of the window.
         event.mousePoint = Point2I(320, 240);
         event.mouseClickCount = 1;
         window->onMouseDown(event);
         break;
      }
      }
   }

   EXPECT_EQ(Con::getIntVariable("$Deletion::calls"), 1) << "one callback deleted both";
   EXPECT_EQ(Sim::findObject(doomed), nullptr);
   EXPECT_EQ(Sim::findObject(other), nullptr);
   if (order == Order::TheScene)
   {
      EXPECT_EQ(Sim::findObject(graphId), nullptr);
      EXPECT_EQ(Sim::findObject(bystanderId), nullptr);
      return;
   }
   EXPECT_EQ(graph->getSceneObjectCount(), baseline + 1) << "only the bystander is left";
   // The scene goes on: the bystander still moves with the ticks.
   const F32 before = bystander->getPhysics().getPosition().x;
   graph->processTick();
   graph->processTick();
   EXPECT_GT(bystander->getPhysics().getPosition().x, before);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<DeletionCase, Order>>& info)
{
   static const char* const orders[] = {"_otherFirst", "_ownFirst", "_theScene"};
   return std::string(std::get<0>(info.param).name) + orders[S32(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TickDeletion,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(Order::OtherFirst, Order::OwnFirst, Order::TheScene)),
                         caseName);
} // namespace
