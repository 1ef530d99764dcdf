// Tests of the counts that scene, tile map, tile layer, effect and emitter files declare: a count
// beyond what the rest of the file can hold, or beyond what any real file holds, is refused before
// anything is made for it, with an error that names the file and the count.
#include "H2D/base/h2dObjectStream.h"
#include "H2D/tiles/h2dTileLayer.h"
#include "H2D/tiles/h2dTileMap.h"

#include "core/resManager.h"
#include "H2D/particles/particleEffectFixture.h"
#include "support/consoleCapture.h"
#include "support/peakMemory.h"
#include "support/tempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<U8>;

class DeclaredSizes : public ParticleEffectFixture
{
protected:
   void SetUp() override
   {
      ParticleEffectFixture::SetUp();
      if (!gResourceManager)
         ResourceManager::create();
      gResourceManager->setWritablePaths(folder.path().c_str());
   }
   void TearDown() override { gResourceManager->setWritablePaths(""); }

   template <class Save>
   static Bytes saved(const Save& save)
   {
      Bytes bytes(1 << 20);
      MemStream stream(U32(bytes.size()), bytes.data());
      EXPECT_TRUE(save(stream));
      bytes.resize(stream.getPosition());
      return bytes;
   }

   // Where the n-th level with that header id starts.
   static size_t levelAt(const Bytes& bytes, const char (&code)[5], U32 n = 0)
   {
      const U32 id = h2dStreamHeaderId(code);
      for (size_t i = 0; i + 4 <= bytes.size(); ++i)
         if (std::memcmp(&bytes[i], &id, 4) == 0 && n-- == 0)
            return i;
      ADD_FAILURE() << "no level " << code;
      return 0;
   }

   static Bytes patched(Bytes bytes, size_t at, U32 value)
   {
      std::memcpy(&bytes[at], &value, 4);
      return bytes;
   }

   h2dTileMap* addTileMap()
   {
      h2dTileMap* map = objects.add(new h2dTileMap);
      graph->addToScene(map, true);
      return map;
   }

   TempFolder folder;
};

struct HostileFile
{
   const char* what;
   Bytes bytes;
   // Loads the file at the path; whether it loaded.
   std::function<bool(const char*)> load;
   // What the error says after the file's name.
   std::string error;
};

TEST_F(DeclaredSizes, CountsBeyondTheFileOrAnyRealFileAreRefusedBeforeAnythingIsMade)
{
   const auto key = [this] { return graph->nextSerialiseKey(); };

   // The object count follows the scene's header and its 28 bytes of settings.
   const Bytes scene = saved([&](Stream& s) { return graph->saveStream(s, key(), 1); });
   const size_t objectCount = levelAt(scene, "2DSG") + 8 + 28;

   // A map without layers ends with its layer count.
   h2dTileMap* map = addTileMap();
   const Bytes emptyMap = saved([&](Stream& s) { return map->saveStream(s, key(), 0); });
   const size_t layerCount = emptyMap.size() - 4;

   h2dTileMap* layerMap = addTileMap();
   h2dTileLayer* layer = dynamic_cast<h2dTileLayer*>(Sim::findObject(SimObjectId(layerMap->createTileLayer(1, 1, 1, 1))));
   ASSERT_NE(layer, nullptr);
   const Bytes tileLayer = saved([&](Stream& s) { return layer->saveStream(s, key(), 0); });
   const size_t tileCounts = levelAt(tileLayer, "2DTL") + 8;

   h2dParticleEffect* effect = addEffect(1);
   const Bytes effectFile = save(effect);
   // The emitter count stands right before the first emitter's level.
   const size_t emitterCount = levelAt(effectFile, "2DPE") - 4;

   h2dParticleEmitter* emitter = effect->getEmitter(0);
   const Bytes emitterFile = saved([&](Stream& s) { return emitter->saveStream(s, key()); });
   // The level's header, then its count of named curves; the first curve's key count follows its
   // header and six values; the record ends with the particle count.
   const size_t curveCount = 8;
   const size_t keyCount = levelAt(emitterFile, "2DGF") + 8 + 24;
   const size_t particleCount = emitterFile.size() - 4;

   const auto loadScene = [&](const char* path) { return graph->loadScene(path); };
   const auto loadMap = [&](const char* path) { return addTileMap()->loadTileMap(path); };
   const auto loadLayer = [&](const char* path) { return layer->loadTileLayer(path); };
   const auto loadEffect = [&](const char* path) { return addEffect(0)->loadEffect(path); };
   const auto loadEmitter = [&](const char* path) { return emitter->loadEmitter(path); };
   const std::string cells = "declares 4000000 tiles, more than its " + std::to_string(tileLayer.size() - tileCounts - 34) +
                             " bytes left can hold.";

   const HostileFile files[] = {
      {"objects beyond any scene", patched(scene, objectCount, 65537), loadScene,
       "declares 65537 objects; at most 65536 are read."},
      {"objects beyond the file", patched(scene, objectCount, 1000), loadScene,
       "declares 1000 objects, more than its " + std::to_string(scene.size() - objectCount - 4) +
          " bytes left can hold."},
      {"layers beyond any map", patched(emptyMap, layerCount, 1025), loadMap,
       "declares 1025 tile layers; at most 1024 are read."},
      {"layers beyond the file", patched(emptyMap, layerCount, 3), loadMap,
       "declares 3 tile layers, more than its 0 bytes left can hold."},
      {"tiles beyond the file", patched(patched(tileLayer, tileCounts, 2000), tileCounts + 4, 2000), loadLayer, cells},
      {"tiles beyond any layer", patched(patched(tileLayer, tileCounts, 0x10000), tileCounts + 4, 0x10000), loadLayer,
       "declares 4294967296 tiles; at most 4194303 are read."},
      {"emitters beyond any effect", patched(effectFile, emitterCount, 1025), loadEffect,
       "declares 1025 emitters; at most 1024 are read."},
      {"emitters beyond the file", patched(effectFile, emitterCount, 0x40000000), loadEffect,
       "declares 1073741824 emitters; at most 1024 are read."},
      {"particles beyond the limit", patched(emitterFile, particleCount, 10001), loadEmitter,
       "declares 10001 particles; at most 10000 are read."},
      {"particles beyond the file", patched(emitterFile, particleCount, 5), loadEmitter,
       "declares 5 particles, more than its 0 bytes left can hold."},
      {"named curves beyond the emitter's", patched(emitterFile, curveCount, 33), loadEmitter,
       "declares 33 named curves; at most 32 are read."},
      {"keys beyond any curve", patched(emitterFile, keyCount, 16385), loadEmitter,
       "declares 16385 keys; at most 16384 are read."},
      {"keys beyond the file", patched(emitterFile, keyCount, 0x1000000), loadEmitter,
       "declares 16777216 keys; at most 16384 are read."},
   };
   for (const HostileFile& file : files)
   {
      SCOPED_TRACE(file.what);
      const std::string path =
         folder.writeFile(std::string(file.what) + ".bin", std::string(file.bytes.begin(), file.bytes.end()));
      bool loaded = true;
      const std::string console = consoleOutputOf([&] { loaded = file.load(path.c_str()); });
      EXPECT_FALSE(loaded);
      EXPECT_NE(console.find("File '" + path + "' " + file.error), std::string::npos) << console;
      startConsoleCapture();
      // What a load of a small file needs, with room for the sanitizers' own bookkeeping.
      EXPECT_PEAK_MEMORY_WITHIN(32 << 20, [&] { file.load(path.c_str()); });
      takeConsoleCapture();
   }
}

// Read from memory, as copies are, the error names no file.
TEST_F(DeclaredSizes, AStreamOutsideAFileIsNamedAsTheStream)
{
   h2dTileMap* map = addTileMap();
   Bytes bytes = saved([&](Stream& s) { return map->saveStream(s, graph->nextSerialiseKey(), 0); });
   bytes = patched(bytes, bytes.size() - 4, 7);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   const std::string console = consoleOutputOf([&] { EXPECT_FALSE(addTileMap()->loadStream(stream, graph, {}, true)); });
   EXPECT_NE(console.find("h2dTileMap::loadStream() - The stream declares 7 tile layers, more than its 0 bytes left "
                          "can hold."),
             std::string::npos)
      << console;
}
} // namespace
