// TSMaterialList: the layout of every shape version's material list (flags, map indices, detail
// scales, reflection amounts), the defaults older versions take, IFL names, refusals of short
// lists, remapping, copies and the texture kind chosen from the flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "support/textureStart.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/materialListBytes.h"
#include "support/tempFolder.h"
#include "ts/tsMaterialList.h"

namespace
{
// Builds material list sections byte by byte, reads them back through a memory stream and compares
// each material's values with the ones written or with the defaults. The expected layout is kept
// in one helper that writes the parts a version stores, so the reading tests share a single
// description of the format. Lists are also filled directly with push_back, and the texture tests
// then load them from small images in a temporary folder. Those tests need the console, the
// texture system and the resource manager started in that order, and the working directory moved
// into the folder.
typedef TSMaterialList TS;

// One material as the tests describe it. After the name, the fields stand in the order their
// columns are written; the three map fields are indices into the same list.
struct Material
{
   std::string name;
   U32 flags;
   S32 reflectance;
   S32 bump;
   S32 detail;
   F32 detailScale;
   F32 reflection;
};

// The material list section of a shape file of the version: the parts that version stores.
std::string shapeList(S32 version, const std::vector<Material>& materials)
{
   std::vector<std::string> names;
   for (const Material& m : materials)
      names.push_back(m.name);
   // The names come first, and everything after them is stored by column: all flags, then all
   // reflectance indices, and so on. Each value takes 4 bytes, so three materials add 12 bytes in
   // version 4 (flags only), 48 in version 11 (flags and three indices) and 72 in version 24 (six
   // columns).
   std::string out = MaterialListBytes::binary(names);
   using MaterialListBytes::put;
   if (version >= TS::FlagsVersion)
      for (const Material& m : materials)
         put(out, m.flags);
   if (version >= TS::MapIndicesVersion)
   {
      // Three separate loops, because each index column runs over all materials before the next
      // one starts; one loop writing three values per material would give a different layout of
      // the same size.
      for (const Material& m : materials)
         put(out, m.reflectance);
      for (const Material& m : materials)
         put(out, m.bump);
      for (const Material& m : materials)
         put(out, m.detail);
   }
   if (version >= TS::DetailScaleVersion)
      for (const Material& m : materials)
         put(out, m.detailScale);
   if (version >= TS::ReflectionAmountVersion)
      for (const Material& m : materials)
         put(out, m.reflection);
   return out;
}

// The bytes are taken by value so that the stream gets a writable buffer which lives until the
// read returns.
bool readList(TSMaterialList& list, std::string bytes, S32 version)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return list.read(stream, version);
}

// The values are picked to differ from the defaults, so a column that was skipped or misread shows
// up. No scale or amount is 1, no flag word is S_Wrap with T_Wrap, and "rock" has reflectance map
// 2 where the default would be its own index 0. The other two materials do point at themselves, so
// only "rock" tells stored reflectance indices from default ones.
const std::vector<Material> sample = {
   {"rock", TS::S_Wrap | TS::Translucent, 2, 1, -1, 4.0f, 0.5f},
   {"rockBump", TS::BumpMapOnly, 1, -1, -1, 2.0f, 0.25f},
   {"shine", TS::ReflectanceMapOnly | TS::T_Wrap, 2, -1, 0, 8.0f, 0.75f},
};

class TSMaterialListTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

// What each version reads: the stored values from the version that stores them, the defaults
// before it.
TEST_F(TSMaterialListTest, EveryVersionReadsItsOwnLayout)
{
   for (S32 version = 1; version <= 24; version++)
   {
      SCOPED_TRACE("version " + std::to_string(version));
      TSMaterialList list;
      // Fatal on failure, as the loop below indexes both the list and the sample by the same
      // number.
      ASSERT_TRUE(readList(list, shapeList(version, sample), version));
      ASSERT_EQ(list.size(), sample.size());
      for (U32 i = 0; i < list.size(); i++)
      {
         const Material& m = sample[i];
         EXPECT_STREQ(list.getMaterialName(i), m.name.c_str());
         U32 flags = version >= TS::FlagsVersion ? m.flags : U32(TS::S_Wrap | TS::T_Wrap);
         // Versions that do not store the environment map flag get NeverEnvMap added to
         // translucent materials on reading. The default flags hold no Translucent, so this
         // touches only versions that store flags, and of the sample only "rock".
         if (version < TS::EnvMapFlagStoredVersion && (flags & TS::Translucent))
            flags |= TS::NeverEnvMap;
         EXPECT_EQ(list.getFlags(i), flags);
         bool maps = version >= TS::MapIndicesVersion;
         // Without stored indices a material is its own reflectance map, while it has no bump or
         // detail map at all.
         EXPECT_EQ(list.getReflectanceMapIndex(i), maps ? m.reflectance : S32(i));
         EXPECT_EQ(list.getBumpMapIndex(i), maps ? m.bump : TS::NoMap);
         EXPECT_EQ(list.getDetailMapIndex(i), maps ? m.detail : TS::NoMap);
         EXPECT_FLOAT_EQ(list.getDetailScale(i), version >= TS::DetailScaleVersion ? m.detailScale : 1.0f);
         EXPECT_FLOAT_EQ(list.getReflectionAmount(i), version >= TS::ReflectionAmountVersion ? m.reflection : 1.0f);
      }
   }
}

TEST_F(TSMaterialListTest, TranslucentMaterialsOfOldVersionsAreNeverEnvironmentMapped)
{
   // The opaque "wall" shows that the added flag depends on translucency and is not given to every
   // material of an old version.
   const std::vector<Material> materials = {{"glass", TS::Translucent, -1, -1, -1, 1, 1},
                                            {"wall", 0, -1, -1, -1, 1, 1}};
   // The two versions on either side of the change: 15 adds the flag, 16 takes the stored word as
   // it is.
   for (S32 version : {15, 16})
   {
      TSMaterialList list;
      ASSERT_TRUE(readList(list, shapeList(version, materials), version));
      EXPECT_EQ(list.getFlags(0), version < 16 ? U32(TS::Translucent | TS::NeverEnvMap) : U32(TS::Translucent));
      EXPECT_EQ(list.getFlags(1), 0u);
   }
}

TEST_F(TSMaterialListTest, IflMaterialsLoseTheirNames)
{
   struct Case
   {
      S32 version;
      std::string name;
      U32 flags;
      // Whether the material still has a name after the read; a lost name comes back as a null
      // pointer while the material keeps its place in the list.
      bool named;
   };
   // Up to version 5 the extension alone marks an IFL material, in any letter case and only at the
   // very end of the name: "water.ifl.png" stays named, and the dot in the folder "a.b" does no
   // harm. From version 6 on the extension means nothing and the IflMaterial flag decides. The
   // flag also counts in version 5.
   const Case cases[] = {
      {5, "water.IFL", 0, false},   {5, "water.ifl.png", 0, true}, {5, "water", TS::IflMaterial, false},
      {6, "water.ifl", 0, true},    {24, "water.ifl", 0, true},    {24, "water.ifl", TS::IflMaterial, false},
      {1, "a.b/water.Ifl", 0, false},
   };
   for (const Case& c : cases)
   {
      TSMaterialList list;
      ASSERT_TRUE(readList(list, shapeList(c.version, {{c.name, c.flags, 0, -1, -1, 1, 1}}), c.version));
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list.getMaterialName(0) != nullptr, c.named) << c.version << " " << c.name;
   }
}

TEST_F(TSMaterialListTest, ShortListsAreRefusedWithAnError)
{
   struct Case
   {
      const char* what;
      S32 version;
      // Bytes taken off the end of a complete section. The message must give what is left after
      // that: in version 24, three materials need 72 bytes, and a cut of 12 leaves 60.
      U32 cut;
      const char* message;
   };
   const Case cases[] = {
      {"no flags", 2, 12, "the data of 3 materials needs 12 bytes, 0 are left"},
      {"a flag short", 4, 4, "needs 12 bytes, 8 are left"},
      {"map indices short", 11, 1, "needs 48 bytes, 47 are left"},
      {"reflection amounts short", 24, 12, "needs 72 bytes, 60 are left"},
   };
   for (const Case& c : cases)
   {
      std::string bytes = shapeList(c.version, sample);
      bytes.resize(bytes.size() - c.cut);
      TSMaterialList list;
      startConsoleCapture();
      EXPECT_FALSE(readList(list, bytes, c.version)) << c.what;
      std::string log = takeConsoleCapture();
      EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
      // The list a shape still loads with holds the defaults, not undefined values.
      ASSERT_EQ(list.size(), sample.size()) << c.what;
      // The defaults must hold for every column, even those that were complete in the file. With
      // the last 12 bytes of version 24 gone, only the reflection amounts are missing, yet the
      // flags and indices are not kept either.
      for (U32 i = 0; i < list.size(); i++)
      {
         EXPECT_EQ(list.getFlags(i), U32(TS::S_Wrap | TS::T_Wrap)) << c.what;
         EXPECT_EQ(list.getReflectanceMapIndex(i), S32(i)) << c.what;
         EXPECT_EQ(list.getDetailMapIndex(i), TS::NoMap) << c.what;
         EXPECT_FLOAT_EQ(list.getReflectionAmount(i), 1.0f) << c.what;
      }
   }
}

TEST_F(TSMaterialListTest, ABrokenBaseListFailsTheRead)
{
   TSMaterialList list;
   EXPECT_FALSE(readList(list, MaterialListBytes::binary({"rock", ""}), 24));
   // The second argument replaces the declared count, so this list claims 5000 materials and holds
   // one name.
   EXPECT_FALSE(readList(list, MaterialListBytes::binary({"rock"}, 5000), 24));
}

TEST_F(TSMaterialListTest, ATextListOfAnOldVersionTakesTheDefaults)
{
   TSMaterialList list;
   // The empty third name adds no material, hence the size of 2. Version 1 stores nothing after
   // the names, so a text list is complete for it.
   ASSERT_TRUE(readList(list, MaterialListBytes::text({"rock", "moss", ""}), 1));
   ASSERT_EQ(list.size(), 2u);
   EXPECT_EQ(list.getFlags(1), U32(TS::S_Wrap | TS::T_Wrap));
   EXPECT_EQ(list.getReflectanceMapIndex(1), 1);
}

TEST_F(TSMaterialListTest, PushBackMakesAMissingReflectanceMapTheMaterialItself)
{
   TSMaterialList list;
   // The result is the index of the new material. With the map arguments left out, the reflectance
   // map becomes that index and the others stay NoMap.
   EXPECT_EQ(list.push_back("a", TS::S_Wrap), 0u);
   EXPECT_EQ(list.push_back("b", TS::IflFrame, 0, 1, 0, 2.0f, 0.5f), 1u);
   EXPECT_EQ(list.getReflectanceMapIndex(0), 0);
   EXPECT_EQ(list.getBumpMapIndex(0), TS::NoMap);
   EXPECT_EQ(list.getDetailMapIndex(0), TS::NoMap);
   EXPECT_FLOAT_EQ(list.getDetailScale(0), 1.0f);
   EXPECT_EQ(list.getReflectanceMapIndex(1), 0);
   EXPECT_EQ(list.getBumpMapIndex(1), 1);
   EXPECT_FLOAT_EQ(list.getReflectionAmount(1), 0.5f);
   // Replaces the whole flag word; the S_Wrap given to push_back does not remain.
   list.setFlags(0, TS::Additive);
   EXPECT_EQ(list.getFlags(0), U32(TS::Additive));
}

class TSMaterialListTextureTest : public TSMaterialListTest
{
protected:
   void SetUp() override
   {
      TSMaterialListTest::SetUp();
      TextureStart::startWithoutWindow();
      ResourceManager::create();
      registerBitmapResourceTypes();
      // Taken before any step below can fail: TearDown runs even after a fatal failure in SetUp
      // and goes back to this directory.
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      // A 1 x 1 PNG written by the engine stands for each image.
      std::filesystem::create_directories(folder / "shape");
      for (const char* name : {"shape/plain.png", "shape/border.png", "shape/mipped.png", "shape/frame.png"})
      {
         GBitmap bitmap(1, 1);
         FileStream file;
         ASSERT_TRUE(file.open((folder / name).c_str(), FileStream::Write));
         ASSERT_TRUE(bitmap.writePNG(file));
      }
      gResourceManager->addPath(folder.path().c_str());
   }
   void TearDown() override
   {
      // The working directory leaves the temporary folder first, since the folder member is
      // destroyed only after TearDown. The resource manager and the texture system then stop in
      // the reverse of their starting order.
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
      TextureStart::stop();
   }

   TempFolder folder;
   std::filesystem::path previous;
};

TEST_F(TSMaterialListTextureTest, TheFlagsChooseTheTextureKind)
{
   TSMaterialList list;
   // Carries both flags on purpose: NoMipMap wins over MipMap_ZeroBorder, giving the plain kind.
   list.push_back("plain", TS::NoMipMap | TS::MipMap_ZeroBorder);
   list.push_back("border", TS::MipMap_ZeroBorder);
   list.push_back("mipped", TS::S_Wrap);
   // A material without a name gets no texture, and load still reports success.
   list.push_back(nullptr, TS::IflMaterial);
   EXPECT_TRUE(list.load("shape"));
   EXPECT_EQ(list.getMaterial(0).getKind(), TextureKindPlain);
   EXPECT_EQ(list.getMaterial(1).getKind(), TextureKindZeroBorder);
   EXPECT_EQ(list.getMaterial(2).getKind(), TextureKindShape);
   EXPECT_TRUE(list.getMaterial(3).isNull());
   EXPECT_STREQ(list.getMaterial(2).getName(), "shape/mipped");
}

TEST_F(TSMaterialListTextureTest, MapTexturesAreThoseOfTheIndexedMaterials)
{
   TSMaterialList list;
   // The reflectance argument NoMap turns into index 0, the material itself, and the detail map is
   // material 1. The second material's reflectance index 7 lies past the end of this list of two.
   list.push_back("plain", 0, TS::NoMap, TS::NoMap, 1);
   list.push_back("border", TS::DetailMapOnly, 7);
   list.load("shape");
   EXPECT_EQ(list.getReflectanceMap(0), &list.getMaterial(0));
   EXPECT_EQ(list.getDetailMap(0), &list.getMaterial(1));
   EXPECT_EQ(list.getDetailMap(1), nullptr);
   // An index past the list (as a damaged file may give) has no texture.
   EXPECT_EQ(list.getReflectanceMap(1), nullptr);
}

TEST_F(TSMaterialListTextureTest, RemapTakesTheTextureAndTheFlags)
{
   TSMaterialList list;
   list.push_back(nullptr, TS::IflMaterial);
   list.push_back("frame", TS::IflFrame | TS::Translucent);
   list.load("shape");
   list.remap(0, 1);
   EXPECT_EQ(list.getMaterial(0).getBitmap(), list.getMaterial(1).getBitmap());
   // Without this check the comparison above would also hold if neither material had a texture.
   EXPECT_NE(list.getMaterial(0).getBitmap(), nullptr);
   EXPECT_EQ(list.getFlags(0), U32(TS::IflFrame | TS::Translucent));
}

TEST_F(TSMaterialListTextureTest, CopiesKeepTheDataAndHoldTheTextures)
{
   // Held by pointer so that the original can be destroyed while the copy lives on.
   auto list = std::make_unique<TSMaterialList>();
   ASSERT_TRUE(readList(*list, shapeList(24, {{"plain", TS::NoMipMap, 1, 0, 1, 3.0f, 0.5f},
                                              {"frame", TS::DetailMapOnly, -1, -1, -1, 1.0f, 1.0f}}),
                        24));
   list->load("shape");
   TSMaterialList copy(*list);
   GBitmap* frame = list->getMaterial(1).getBitmap();
   ASSERT_NE(frame, nullptr);
   // From here on, names, values and textures can come only from the copy. A copy that shared the
   // original's storage would fail below.
   list.reset();
   ASSERT_EQ(copy.size(), 2u);
   EXPECT_STREQ(copy.getMaterialName(0), "plain");
   EXPECT_EQ(copy.getFlags(0), U32(TS::NoMipMap));
   EXPECT_EQ(copy.getReflectanceMapIndex(0), 1);
   EXPECT_EQ(copy.getBumpMapIndex(0), 0);
   EXPECT_FLOAT_EQ(copy.getDetailScale(0), 3.0f);
   EXPECT_FLOAT_EQ(copy.getReflectionAmount(0), 0.5f);
   EXPECT_EQ(copy.getMaterial(1).getBitmap(), frame);
   // The detail map is looked up in the copy's own materials, where index 1 is "frame".
   EXPECT_EQ(copy.getDetailMap(0)->getBitmap(), frame);
}

TEST_F(TSMaterialListTextureTest, FreeEmptiesEveryPart)
{
   TSMaterialList list;
   ASSERT_TRUE(readList(list, shapeList(24, sample), 24));
   list.free();
   EXPECT_TRUE(list.empty());
   // Adding to the emptied list shows that the value columns were cleared along with the names:
   // flags left over from "rock" would appear at index 0 in place of the new 0.
   list.push_back("again", 0);
   EXPECT_EQ(list.size(), 1u);
   EXPECT_EQ(list.getFlags(0), 0u);
}
} // namespace
