// What the scene display tests share: a scene graph drawn by a scene window over the whole
// canvas, datablocks registered for one test, generated pictures, frames saved as shots, object
// and scene streams saved to and loaded from memory, and the console's words while code runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "H2D/scene/h2dSceneGraph.h"
#include "H2D/scene/h2dSceneWindow.h"
#include "H2D/scene/sceneGraphWithoutTileMap.h"
#include "core/memStream.h"
#include "dgl/gBitmap.h"
#include "gui/display/guiPixelProbe.h"
#include "support/consoleCapture.h"

namespace SceneDisplay
{
// What the console printed while fn ran.
template <class Fn>
std::string consoleOf(Fn fn)
{
   startConsoleCapture();
   fn();
   return takeConsoleCapture();
}

inline bool mentions(const std::string& text, const std::string& line)
{
   return text.find(line) != std::string::npos;
}

// An RGB picture whose pixels the function gives as 0xRRGGBB.
inline GBitmap* picture(U32 width, U32 height, const std::function<U32(U32, U32)>& colourAt)
{
   GBitmap* made = new GBitmap(width, height, false, RGB);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         const U32 colour = colourAt(x, y);
         U8* texel = made->getAddress(S32(x), S32(y));
         texel[0] = U8(colour >> 16), texel[1] = U8(colour >> 8), texel[2] = U8(colour);
      }
   return made;
}

// Whether a scene keeps the global tile map a fresh graph makes; scenes that tests save and
// count drop it, so that they hold only the objects the tests place.
enum class GlobalTileMap
{
   Kept,
   Dropped,
};
} // namespace SceneDisplay

template <class Base = GuiDisplayTest>
class SceneDisplayTest : public Base
{
protected:
   // A registered scene graph drawn by a scene window over the whole canvas. The fresh camera
   // shows world (-50, -37.5) to (50, 37.5) over 320 x 240 pixels, 3.2 pixels a unit.
   void startScene(SceneDisplay::GlobalTileMap tileMap)
   {
      mGraph = new h2dSceneGraph;
      ASSERT_TRUE(mGraph->registerObject());
      if (tileMap == SceneDisplay::GlobalTileMap::Dropped)
         dropGlobalTileMap(mGraph);
      mWindow = this->template makeControl<h2dSceneWindow>(this->mCanvas, RectI(0, 0, Base::Width, Base::Height));
      mWindow->setSceneGraph(mGraph);
   }

   // The scene's objects let go of their datablocks, and the datablocks of their textures,
   // before the texture manager goes.
   void TearDown() override
   {
      if (mGraph)
         mGraph->deleteObject();
      for (auto it = mDatablocks.rbegin(); it != mDatablocks.rend(); ++it)
         if (SimObject* datablock = it->getObject())
            datablock->deleteObject();
      mDatablocks.clear();
      Base::TearDown();
   }

   // The object with its fields set, registered under the name and deleted after the test; null
   // when it does not register.
   template <class T>
   T* registered(T* object, const char* name, const std::vector<std::pair<const char*, const char*>>& fields)
   {
      for (const auto& [field, value] : fields)
         object->setDataField(StringTable::insert(field), nullptr, value);
      if (!object->registerObject(name))
      {
         delete object;
         return nullptr;
      }
      deleteAfterTest(object);
      return object;
   }

   // An object registered elsewhere (by a script) that the test deletes after its scene.
   void deleteAfterTest(SimObject* object) { mDatablocks.emplace_back(object); }

   // The object registered and placed in the scene with the size and position it has.
   template <class Kind>
   Kind* placed(Kind* object)
   {
      EXPECT_TRUE(object->registerObject());
      mGraph->addToScene(object, false);
      return object;
   }

   // The object registered, given its size and position, and placed in the scene, which starts
   // it there (a position set later shows only after the next tick).
   template <class Kind>
   Kind* placed(Kind* object, const h2dVector& size, const h2dVector& position)
   {
      EXPECT_TRUE(object->registerObject());
      object->setSize(size);
      object->setPosition(position);
      mGraph->addToScene(object, false);
      return object;
   }

   using Base::render;
   // Draws the frame and saves it as a shot.
   void render(const char* shot, F32 clearGrey = 0.0f)
   {
      Base::render(clearGrey);
      this->saveShot(shot);
   }

   std::vector<U8> saved(h2dSceneObject& object, U32 capacity = 4096)
   {
      return savedBytes(capacity, [&](Stream& stream) { return object.saveStream(stream, mGraph->nextSerialiseKey(), 1); });
   }

   bool loaded(h2dSceneObject& object, std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return object.loadStream(stream, mGraph, {}, true);
   }

   std::vector<U8> savedScene()
   {
      return savedBytes(1 << 16, [&](Stream& stream) { return mGraph->saveStream(stream, mGraph->nextSerialiseKey(), 1); });
   }

   // Loads a scene file into the graph; the objects it replaces go at the next tick.
   bool loadedScene(std::vector<U8> bytes)
   {
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      return mGraph->loadSceneStream(stream);
   }

   h2dSceneGraph* mGraph = nullptr;
   h2dSceneWindow* mWindow = nullptr;

private:
   template <class Write>
   static std::vector<U8> savedBytes(U32 capacity, Write write)
   {
      std::vector<U8> bytes(capacity);
      MemStream stream(capacity, bytes.data());
      EXPECT_TRUE(write(static_cast<Stream&>(stream)));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   std::vector<SimObjectPtr<SimObject>> mDatablocks;
};
