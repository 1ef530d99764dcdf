// A 3D shape object's animation triggers reported in the tick when the callback deletes the
// object: the tick stops using it, the other objects of the scene still tick, and the scene goes
// on. Needs no screen: the shape is a chain the shape writer makes, animated only.
#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/shape3d/chainShapeStart.h"
#include "H2D/shape3d/h2dShape3D.h"

#include "console/console.h"
#include "core/resManager.h"
#include "sim/simBase.h"
#include "support/objectModel.h"
#include "support/tempFolder.h"
#include "support/textureStart.h"
#include "ts/shapeWriter.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class Shape3DTrigger : public ::testing::Test
{
protected:
   void SetUp() override
   {
      previous = startWithChainShape(folder);
      graph = objects.add(new h2dSceneGraph);
   }

   void TearDown() override
   {
      std::filesystem::current_path(previous);
      TextureStart::stop();
   }

   // A shape object in the scene playing the chain's "wave", whose trigger 1 comes on a
   // quarter of a second in.
   h2dShape3D* wavingShape()
   {
      h2dShape3D* shape = objects.add(new h2dShape3D);
      graph->addToScene(shape, true);
      EXPECT_TRUE(shape->setShape("shapes/chain.dts"));
      EXPECT_TRUE(shape->setTriggerActive(true));
      EXPECT_TRUE(shape->playAnimation("wave", 0.0f, 0.0f));
      shape->setShapeAngularVelocity(Point3F(0.0f, 90.0f, 0.0f));
      return shape;
   }

   TempFolder folder;
   std::filesystem::path previous;
   ObjectModel::Objects objects;
   h2dSceneGraph* graph = nullptr;
};
} // namespace

TEST_F(Shape3DTrigger, ATriggerCallbackThatDeletesItsObjectEndsItsPartOfTheTick)
{
   Con::evaluate("function h2dShape3D::onAnimationTrigger(%this, %n) { $Shape3DTrigger::fired = "
                 "$Shape3DTrigger::fired @ %n @ \" \"; %this.delete(); }");
   Con::setVariable("$Shape3DTrigger::fired", "");
   const U32 before = graph->getSceneObjectCount();
   h2dShape3D* doomed = wavingShape();
   h2dShape3D* other = wavingShape();
   const SimObjectId doomedId = doomed->getId();
   const SimObjectId otherId = other->getId();
   // Both fire in the same tick; each is deleted by its own callback.
   for (U32 tick = 0; tick < 20 && (Sim::findObject(doomedId) || Sim::findObject(otherId)); tick++)
      graph->processTick();
   EXPECT_EQ(Sim::findObject(doomedId), nullptr);
   EXPECT_EQ(Sim::findObject(otherId), nullptr);
   EXPECT_STREQ(Con::getVariable("$Shape3DTrigger::fired"), "1 1 ");
   EXPECT_EQ(graph->getSceneObjectCount(), before);
   graph->processTick();
}
