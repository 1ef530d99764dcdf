// One 32 ms scene tick of 1000, 10000 and 50000 moving boxes that collide with each other: the
// scene graph's tick (forces, the container's swept queries, the collision tests and responses,
// re-binning) on boxes of side 2 laid out on a grid 4 units apart, each with its own velocity
// from a fixed seed.
// Anchors: the same boxes, positions and velocities stepped once per iteration by Box2D's world
// (8 velocity and 3 position iterations) and by Chipmunk's space, both without gravity.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <chipmunk/chipmunk.h>

#include <cmath>
#include <random>
#include <vector>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "support/engineStart.h"

namespace
{
constexpr F32 BoxSide = 2.0f;
constexpr F32 Spacing = 4.0f;
constexpr F32 TickSeconds = 0.032f;

struct Box
{
   F32 x, y, vx, vy;
};

// The same boxes for every contender.
std::vector<Box> layBoxes(U32 count)
{
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> speed(-40.0f, 40.0f);
   const U32 side = U32(std::ceil(std::sqrt(F64(count))));
   std::vector<Box> boxes(count);
   for (U32 i = 0; i < count; i++)
      boxes[i] = {F32(i % side) * Spacing, F32(i / side) * Spacing, speed(random), speed(random)};
   return boxes;
}

void engineTick(benchmark::State& state)
{
   EngineStart::startObjectModel();
   const std::vector<Box> boxes = layBoxes(U32(state.range(0)));
   h2dSceneGraph* graph = new h2dSceneGraph;
   graph->registerObject();
   std::vector<h2dSceneObject*> objects;
   for (const Box& box : boxes)
   {
      h2dSceneObject* object = new h2dSceneObject;
      object->registerObject();
      objects.push_back(object);
      h2dPhysics& body = object->getPhysics();
      body.setSize(h2dVector(BoxSide, BoxSide));
      body.setPosition(h2dVector(box.x, box.y));
      body.setLinearVelocity(h2dVector(box.vx, box.vy));
      object->setCollisionActive(true, true);
      graph->addToScene(object, false);
   }
   for (auto _ : state)
      graph->processTick();
   state.counters["collisions"] = graph->getLastStats().objectsActualCollisions;
   for (h2dSceneObject* object : objects)
      object->deleteObject();
   graph->deleteObject();
}

void box2dStep(benchmark::State& state)
{
   const std::vector<Box> boxes = layBoxes(U32(state.range(0)));
   b2World world(b2Vec2(0.0f, 0.0f));
   b2PolygonShape shape;
   shape.SetAsBox(BoxSide * 0.5f, BoxSide * 0.5f);
   for (const Box& box : boxes)
   {
      b2BodyDef definition;
      definition.type = b2_dynamicBody;
      definition.position.Set(box.x, box.y);
      definition.linearVelocity.Set(box.vx, box.vy);
      world.CreateBody(&definition)->CreateFixture(&shape, 0.01f);
   }
   for (auto _ : state)
      world.Step(TickSeconds, 8, 3);
   state.counters["contacts"] = world.GetContactCount();
}

void chipmunkStep(benchmark::State& state)
{
   const std::vector<Box> boxes = layBoxes(U32(state.range(0)));
   cpSpace* space = cpSpaceNew();
   cpSpaceSetGravity(space, cpvzero);
   std::vector<cpBody*> bodies;
   std::vector<cpShape*> shapes;
   const cpFloat mass = 0.01 * BoxSide * BoxSide;
   for (const Box& box : boxes)
   {
      cpBody* body = cpSpaceAddBody(space, cpBodyNew(mass, cpMomentForBox(mass, BoxSide, BoxSide)));
      cpBodySetPosition(body, cpv(box.x, box.y));
      cpBodySetVelocity(body, cpv(box.vx, box.vy));
      shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew(body, BoxSide, BoxSide, 0.0)));
      bodies.push_back(body);
   }
   for (auto _ : state)
      cpSpaceStep(space, TickSeconds);
   for (cpShape* shape : shapes)
   {
      cpSpaceRemoveShape(space, shape);
      cpShapeFree(shape);
   }
   for (cpBody* body : bodies)
   {
      cpSpaceRemoveBody(space, body);
      cpBodyFree(body);
   }
   cpSpaceFree(space);
}
} // namespace

BENCHMARK(engineTick)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(box2dStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(chipmunkStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
