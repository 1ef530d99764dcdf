// MaterialPropertyMap and addMaterialMapping: parameters by prefix, overwriting an entry,
// the warnings, and the missing map object.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "dgl/materialPropertyMap.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

namespace
{
// Calls addMaterialMapping the way a script would, with text arguments and a text result, and
// reads the outcome from the map object. SetUp registers that object under the name
// MaterialPropertyMap, by which the function finds it. A test that deletes the object sets map to
// null, so that TearDown does not delete it a second time. Warnings and errors are read from a
// console capture around the call.
class MaterialPropertyMapTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startObjectModel();
      map = new MaterialPropertyMap;
      ASSERT_TRUE(map->registerObject("MaterialPropertyMap"));
   }
   void TearDown() override
   {
      if (map)
         map->deleteObject();
   }

   // Calls the script function with the arguments after its name; its result as text.
   template <class... Args>
   std::string addMapping(Args... args)
   {
      // The count includes the function name: a material and one parameter make 3.
      return Con::executef(S32(sizeof...(Args) + 1), "addMaterialMapping", args...);
   }

   const MaterialPropertyMap::MapEntry& entry(const char* name)
   {
      // A missing entry fails the test but the checks go on with a default one, instead of a
      // reference made from null.
      const MaterialPropertyMap::MapEntry* found = map->getMapEntry(name);
      EXPECT_NE(found, nullptr) << name;
      static const MaterialPropertyMap::MapEntry none;
      return found ? *found : none;
   }

   MaterialPropertyMap* map = nullptr;
};

void expectColor(const ColorF& color, F32 r, F32 g, F32 b, F32 a)
{
   EXPECT_FLOAT_EQ(color.red, r);
   EXPECT_FLOAT_EQ(color.green, g);
   EXPECT_FLOAT_EQ(color.blue, b);
   EXPECT_FLOAT_EQ(color.alpha, a);
}

TEST_F(MaterialPropertyMapTest, ANewEntryTakesTheDefaults)
{
   EXPECT_EQ(addMapping("Plain"), "1");
   // Added as Plain and looked up as plain: names match regardless of case.
   const auto& plain = entry("plain");
   EXPECT_EQ(plain.detailMapName, nullptr);
   EXPECT_EQ(plain.environMapName, nullptr);
   EXPECT_FLOAT_EQ(plain.environMapFactor, 0.0f);
   EXPECT_EQ(plain.sound, MaterialPropertyMap::NoSound);
   expectColor(plain.color, 0, 0, 0, 1);
   expectColor(plain.secondColor, 0, 0, 0, 1);
   EXPECT_EQ(map->getMapEntry("Other"), nullptr);
}

TEST_F(MaterialPropertyMapTest, ColourAndSoundThenAnOverwriteWithADetailMap)
{
   // The fifth number is the alpha of secondColor, which shares the first three with color.
   EXPECT_EQ(addMapping("Stone", "color: 1 0.5 0 1 0.25", "sound: 3"), "1");
   expectColor(entry("Stone").color, 1, 0.5f, 0, 1);
   expectColor(entry("Stone").secondColor, 1, 0.5f, 0, 0.25f);
   EXPECT_EQ(entry("Stone").sound, 3);

   ASSERT_EQ(addMapping("Stone", "environment: sky 0.5"), "1");
   EXPECT_STREQ(entry("Stone").environMapName, "sky");

   startConsoleCapture();
   // The spelling of the first call, Stone, is kept and shown in the warning.
   EXPECT_EQ(addMapping("STONE", "detail: fine"), "1");
   std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Warning, overwriting material properties for: Stone"), std::string::npos) << log;
   const auto& stone = entry("stone");
   EXPECT_STREQ(stone.detailMapName, "fine");
   // Overwriting drops the environment map that the new call does not name, while the colours and
   // sound of the first call stay.
   EXPECT_EQ(stone.environMapName, nullptr);
   expectColor(stone.color, 1, 0.5f, 0, 1);
   expectColor(stone.secondColor, 1, 0.5f, 0, 0.25f);
   EXPECT_EQ(stone.sound, 3);
}

TEST_F(MaterialPropertyMapTest, ParametersByPrefix)
{
   struct Case
   {
      const char* parameter;
      const char* detail;
      const char* environment;
      F32 factor;
      S32 sound;
      F32 color[5];
   };
   // Prefixes match in any case and the blanks after them are skipped. A detail name keeps its
   // inner space, while an environment name ends there and its factor follows, 0 if left out.
   // Colour numbers left out are 0, even both alphas, which are 1 without a colour parameter; a
   // sixth number is ignored.
   const Case cases[] = {
      {"detail:\t  fine grain", "fine grain", nullptr, 0, -1, {0, 0, 0, 1, 1}},
      {"DETAIL:rough", "rough", nullptr, 0, -1, {0, 0, 0, 1, 1}},
      {"environment: sky 0.75", nullptr, "sky", 0.75f, -1, {0, 0, 0, 1, 1}},
      {"Environment:\tlake", nullptr, "lake", 0, -1, {0, 0, 0, 1, 1}},
      {"color: 0.25 0.5", nullptr, nullptr, 0, -1, {0.25f, 0.5f, 0, 0, 0}},
      {"color:1  2\t3 4 5 6", nullptr, nullptr, 0, -1, {1, 2, 3, 4, 5}},
      {"sound:   7", nullptr, nullptr, 0, 7, {0, 0, 0, 1, 1}},
      {"", nullptr, nullptr, 0, -1, {0, 0, 0, 1, 1}},
   };
   S32 index = 0;
   for (const Case& c : cases)
   {
      // A name of its own for each case keeps values from carrying over from the case before.
      std::string name = "material" + std::to_string(index++);
      ASSERT_EQ(addMapping(name.c_str(), c.parameter), "1") << c.parameter;
      const auto& e = entry(name.c_str());
      EXPECT_STREQ(e.detailMapName, c.detail) << c.parameter;
      EXPECT_STREQ(e.environMapName, c.environment) << c.parameter;
      EXPECT_FLOAT_EQ(e.environMapFactor, c.factor) << c.parameter;
      EXPECT_EQ(e.sound, c.sound) << c.parameter;
      expectColor(e.color, c.color[0], c.color[1], c.color[2], c.color[3]);
      expectColor(e.secondColor, c.color[0], c.color[1], c.color[2], c.color[4]);
   }
}

TEST_F(MaterialPropertyMapTest, AMisunderstoodParameterIsWarnedAboutAndPassedOver)
{
   startConsoleCapture();
   // The unknown parameter comes first to show that the one after it is still applied and the call
   // still succeeds.
   EXPECT_EQ(addMapping("Stone", "bump: x", "sound: 2"), "1");
   std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Warning, misunderstood material parameter: bump: x in materialEntry Stone"),
             std::string::npos)
      << log;
   EXPECT_EQ(entry("Stone").sound, 2);
}

TEST_F(MaterialPropertyMapTest, WithoutTheMapObjectTheCallFails)
{
   map->deleteObject();
   map = nullptr;
   startConsoleCapture();
   EXPECT_EQ(addMapping("Stone", "sound: 1"), "0");
   std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Error, cannot find the global material map object"), std::string::npos) << log;
}

TEST_F(MaterialPropertyMapTest, AnObjectOfAnotherClassUnderTheNameIsNotTheMap)
{
   map->deleteObject();
   map = nullptr;
   // The name is found, but the object is not a MaterialPropertyMap, and the call fails just as
   // with no object.
   SimObject* other = new SimObject;
   ASSERT_TRUE(other->registerObject("MaterialPropertyMap"));
   startConsoleCapture();
   EXPECT_EQ(addMapping("Stone"), "0");
   EXPECT_NE(takeConsoleCapture().find("cannot find the global material map object"), std::string::npos);
   // TearDown knows only map, so this object has to give the name up here, before the next test
   // registers it.
   other->deleteObject();
}

TEST_F(MaterialPropertyMapTest, TheClassIsCreatableFromScript)
{
   map->deleteObject();
   map = nullptr;
   Con::evaluate("new MaterialPropertyMap(MaterialPropertyMap);");
   Con::evaluate("addMaterialMapping(\"Sand\", \"sound: 4\");");
   // map now points to the object made by the script, so entry and TearDown work on it.
   ASSERT_TRUE(Sim::findObject("MaterialPropertyMap", map));
   EXPECT_EQ(entry("Sand").sound, 4);
}
} // namespace
