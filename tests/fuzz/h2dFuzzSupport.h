// Shared by the scene fuzz targets: a scene graph made once per process, objects placed in it for
// one input, their saves and loads, and the check that what an object loads it saves and loads
// again.
#pragma once

#include <cstdint>
#include <vector>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneObject.h"
#include "sim/simBase.h"

#include "fuzzSupport.h"

namespace H2DFuzz
{
// The scene graph, made once. Old file versions load without a warning per input.
inline h2dSceneGraph* sceneGraph()
{
   static h2dSceneGraph* graph = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
      h2dSceneGraph* made = new h2dSceneGraph;
      FuzzSupport::check(made->registerObject());
      return made;
   }();
   return graph;
}

// The object's stream, saved into at most `capacity` bytes; the save must succeed.
inline std::vector<U8> saved(h2dSceneObject& object, U32 capacity)
{
   return FuzzSupport::savedBytes(capacity, [&](Stream& stream) {
      return object.saveStream(stream, sceneGraph()->nextSerialiseKey(), 1);
   });
}

inline bool loaded(h2dSceneObject& object, std::vector<U8> bytes)
{
   return FuzzSupport::loadedBytes(std::move(bytes),
                                   [&](Stream& stream) { return object.loadStream(stream, sceneGraph(), {}, false); });
}

// An object registered and placed in the graph, deleted when the input is done.
template <typename Kind = h2dSceneObject>
struct Placed
{
   Kind* object;
   explicit Placed(Kind* made) : object(made)
   {
      FuzzSupport::check(object->registerObject());
      sceneGraph()->addToScene(object, false);
   }
   ~Placed() { object->deleteObject(); }
   Placed(const Placed&) = delete;
   Placed& operator=(const Placed&) = delete;
};

// What an object must still do after it refused an input.
enum class Refused
{
   Anything,
   // Save: a kind's level may be refused after the scene object's level was already taken.
   StillSave,
   // Save the bytes it saved before the input.
   StayAsItWas,
};

// Loads the input into a fresh object from `make` (saving into at most `capacity` bytes). What
// a loaded object saves must load into another fresh object and, with `sameBytes`, save the same
// bytes again; a refused input must leave the object as `refused` says.
template <typename Make>
void checkRoundTrip(Make make, std::vector<U8> input, U32 capacity, Refused refused, bool sameBytes = true)
{
   Placed<> first(make());
   const std::vector<U8> before = refused == Refused::StayAsItWas ? saved(*first.object, capacity) : std::vector<U8>();
   if (!loaded(*first.object, std::move(input)))
   {
      if (refused == Refused::StillSave)
         saved(*first.object, capacity);
      else if (refused == Refused::StayAsItWas)
         FuzzSupport::check(saved(*first.object, capacity) == before);
      return;
   }
   const std::vector<U8> once = saved(*first.object, capacity);
   Placed<> second(make());
   FuzzSupport::check(loaded(*second.object, once));
   if (sameBytes)
      FuzzSupport::check(saved(*second.object, capacity) == once);
}
} // namespace H2DFuzz
