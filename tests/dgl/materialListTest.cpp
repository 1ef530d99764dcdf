// MaterialList: both stream forms, the refusal of broken binary lists, loading textures with and
// without a path prefix, copying and freeing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/resManager.h"
#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"
#include "dgl/imageFixtures.h"
#include "dgl/materialList.h"
#include "support/textureStart.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"
#include "support/materialListBytes.h"
#include "support/tempFolder.h"

namespace
{
// Exercises MaterialList on byte strings and on texture files. readList wraps a string in a stream
// and namesOf turns the list's names into a vector, so the reading tests can compare whole lists.
// The reading fixture needs the console alone, where refusals are reported; the loading one also
// starts textures and resources, and makes a temporary folder with two small PNGs the current
// directory and a resource path. Its TearDown undoes this before the folder object goes.
std::vector<std::string> namesOf(const MaterialList& list)
{
   std::vector<std::string> names;
   // A null name gets a marker text: a std::string cannot be built from null, and the marker keeps
   // it apart from an empty name.
   for (U32 i = 0; i < list.size(); i++)
      names.push_back(list.getMaterialName(i) ? list.getMaterialName(i) : "<null>");
   return names;
}

// bytes is taken by value because the stream wants a non-const pointer, and the copy lives until
// the read has ended.
bool readList(MaterialList& list, std::string bytes)
{
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   return list.read(stream);
}

class MaterialListReadTest : public testing::Test
{
protected:
   void SetUp() override { EngineStart::startConsole(); }
};

TEST_F(MaterialListReadTest, BinaryFormKeepsOnlyTheFileNames)
{
   MaterialList list;
   // Both slashes and backslashes separate folders, and an extension stays: a/b/rock.png becomes
   // rock.png.
   ASSERT_TRUE(readList(list, MaterialListBytes::binary({"a/b/rock.png", "grass", "c\\d\\moss"})));
   EXPECT_EQ(namesOf(list), (std::vector<std::string>{"rock.png", "grass", "moss"}));
   for (U32 i = 0; i < list.size(); i++)
      EXPECT_TRUE(list.getMaterial(i).isNull());
}

TEST_F(MaterialListReadTest, TextFormReadsLinesUpToTheFirstEmptyOne)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      std::vector<std::string> names;
   };
   // An empty line ends the list even with names after it, and a list without names is still a
   // successful read.
   const std::vector<Case> cases = {
      {"stops at an empty line", MaterialListBytes::text({"tree", "bark", "", "leaf"}), {"tree", "bark"}},
      {"carriage returns dropped", MaterialListBytes::text({"tree", "x/bark"}, "\r\n"), {"tree", "bark"}},
      {"last line without its end", "tree\nbark", {"tree", "bark"}},
      {"empty first line", "\ntree\n", {}},
      {"empty first line with a carriage return", "\r\ntree\n", {}},
      {"empty stream", "", {}},
      {"one character", "t", {"t"}},
   };
   for (const Case& c : cases)
   {
      MaterialList list;
      EXPECT_TRUE(readList(list, c.bytes)) << c.what;
      EXPECT_EQ(namesOf(list), c.names) << c.what;
   }
}

TEST_F(MaterialListReadTest, TextLinesLongerThanTheLineBufferAreSplit)
{
   MaterialList list;
   std::string longLine(MaterialList::MaxTextLine + 10, 'x');
   ASSERT_TRUE(readList(list, MaterialListBytes::text({longLine})));
   // The first name takes MaxTextLine - 1 of the MaxTextLine + 10 characters, so 11 are left for
   // the second; none is lost at the split.
   EXPECT_EQ(namesOf(list), (std::vector<std::string>{std::string(MaterialList::MaxTextLine - 1, 'x'),
                                                      std::string(11, 'x')}));
}

TEST_F(MaterialListReadTest, BrokenBinaryListsAreRefusedWithAnError)
{
   struct Case
   {
      const char* what;
      std::string bytes;
      const char* message;
   };
   std::string cutName = MaterialListBytes::binary({"rock"});
   cutName.resize(cutName.size() - 2);
   // The second argument of binary states a count that differs from the names given. Materials are
   // numbered from 0, so with two names and a count of 3 the missing one is material 2.
   const std::vector<Case> cases = {
      {"no count", std::string(1, char(1)), "ends before the material count"},
      {"count beyond the stream", MaterialListBytes::binary({"rock"}, 1000), "1000 materials cannot fit"},
      {"count of four billion", MaterialListBytes::binary({}, 0xffffffffll), "4294967295 materials cannot fit"},
      {"empty name", MaterialListBytes::binary({"rock", "", "x"}), "material 1 of 3 has an empty name"},
      {"name cut short", cutName, "material 0 of 1 is cut short"},
      {"missing names", MaterialListBytes::binary({"rock", "moss"}, 3), "material 2 of 3 is cut short"},
   };
   for (const Case& c : cases)
   {
      MaterialList list;
      list.push_back("left over");
      startConsoleCapture();
      EXPECT_FALSE(readList(list, c.bytes)) << c.what;
      std::string log = takeConsoleCapture();
      EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
      // The test leaves open whether names read before the fault stay in the list; only the old
      // entry must be gone.
      for (U32 i = 0; i < list.size(); i++)
         EXPECT_STRNE(list.getMaterialName(i), "left over") << c.what;
   }
}

TEST_F(MaterialListReadTest, ReadingReplacesWhatTheListHeld)
{
   MaterialList list;
   list.push_back("old");
   ASSERT_TRUE(readList(list, MaterialListBytes::binary({"new"})));
   EXPECT_EQ(namesOf(list), (std::vector<std::string>{"new"}));
}

TEST_F(MaterialListReadTest, PushBackGivesTheNewIndexAndCopiesTheName)
{
   MaterialList list;
   std::string name = "rock";
   EXPECT_EQ(list.push_back(name.c_str()), 0u);
   EXPECT_EQ(list.push_back(nullptr), 1u);
   // If the list had kept the pointer, the first name would now read sock.
   name[0] = 's';
   EXPECT_EQ(namesOf(list), (std::vector<std::string>{"rock", "<null>"}));
}

class MaterialListLoadTest : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      TextureStart::startWithoutWindow();
      ResourceManager::create();
      registerBitmapResourceTypes();
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      ImageFixtures::PngImage image;
      image.width = 2;
      image.height = 1;
      image.colorType = 2;
      // Two RGB pixels of three bytes each make the single row.
      image.rows = {{1, 2, 3, 4, 5, 6}};
      // The two files lie in different folders so that a path prefix decides which one is found.
      for (const char* name : {"shapes/rock.png", "grass.png"})
         folder.writeFile(name, ImageFixtures::encodePng(image));
      gResourceManager->addPath(folder.path().c_str());
   }
   void TearDown() override
   {
      // The folder member is destroyed only after TearDown, so the process has to leave the
      // directory first.
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
      TextureStart::stop();
   }

   TempFolder folder;
   std::filesystem::path previous;
};

TEST_F(MaterialListLoadTest, LoadMaterialPrefixesThePathAndUsesTheListsKind)
{
   MaterialList list;
   list.setTextureKind(TextureKindShape);
   list.setClampToEdge(true);
   list.push_back("rock");
   list.loadMaterial(0, "shapes");
   const TextureHandle& texture = list.getMaterial(0);
   ASSERT_NE(texture.getBitmap(), nullptr);
   // The name is the prefix, a slash and the material name, without the file's extension.
   EXPECT_STREQ(texture.getName(), "shapes/rock");
   EXPECT_EQ(texture.getKind(), TextureKindShape);
   EXPECT_TRUE(texture.getClamp());
   EXPECT_EQ(texture.getBitmap()->getWidth(), 2u);
}

TEST_F(MaterialListLoadTest, LoadReportsWhetherEveryNamedMaterialHasATexture)
{
   MaterialList complete;
   complete.push_back("grass");
   // Empty and null names ask for no texture, so they do not make load return false.
   complete.push_back("");
   complete.push_back(nullptr);
   EXPECT_TRUE(complete.load(nullptr));
   EXPECT_STREQ(complete.getMaterial(0).getName(), "grass");
   EXPECT_EQ(complete.getMaterial(0).getKind(), TextureKindPlain);
   EXPECT_TRUE(complete.getMaterial(1).isNull());
   EXPECT_TRUE(complete.getMaterial(2).isNull());

   MaterialList missing;
   missing.push_back("grass");
   missing.push_back("nowhere");
   EXPECT_FALSE(missing.load(nullptr));
   // One missing texture does not undo those already found.
   EXPECT_FALSE(missing.getMaterial(0).isNull());
   // An index past the end loads nothing.
   missing.loadMaterial(5, nullptr);
   EXPECT_EQ(missing.size(), 2u);
}

TEST_F(MaterialListLoadTest, ALoadedTextureIsKept)
{
   MaterialList list;
   list.push_back("grass");
   list.loadMaterial(0, nullptr);
   GBitmap* first = list.getMaterial(0).getBitmap();
   // The second load asks for another kind and a folder without grass; the handle from the first
   // has to survive it unchanged.
   list.setTextureKind(TextureKindZeroBorder);
   list.loadMaterial(0, "shapes");
   EXPECT_EQ(list.getMaterial(0).getBitmap(), first);
   EXPECT_STREQ(list.getMaterial(0).getName(), "grass");
}

TEST_F(MaterialListLoadTest, CopiesHoldTheSameTexturesUnderTheirOwnNames)
{
   // Held by pointer so that the original can be destroyed while the copy lives on.
   auto list = std::make_unique<MaterialList>();
   list->setTextureKind(TextureKindShape);
   list->setClampToEdge(true);
   list->push_back("grass");
   list->push_back("rock");
   // Only rock exists under shapes, so the result is not checked and the texture checks use index
   // 1.
   list->load("shapes");
   MaterialList copy(*list);
   EXPECT_EQ(namesOf(copy), namesOf(*list));
   // This compares addresses, not text: each list has its own storage for the names.
   EXPECT_NE(copy.getMaterialName(0), list->getMaterialName(0));
   EXPECT_EQ(copy.getMaterial(1).getBitmap(), list->getMaterial(1).getBitmap());
   EXPECT_EQ(copy.getTextureKind(), TextureKindShape);
   EXPECT_TRUE(copy.getClampToEdge());
   list.reset();
   // The copy's hold keeps the texture alive after the original is gone.
   ASSERT_NE(copy.getMaterial(1).getBitmap(), nullptr);
   EXPECT_EQ(copy.getMaterial(1).getBitmap()->getHeight(), 1u);
}

TEST_F(MaterialListLoadTest, FreeEmptiesTheList)
{
   MaterialList list;
   list.push_back("grass");
   list.load(nullptr);
   list.free();
   EXPECT_TRUE(list.empty());
   EXPECT_EQ(list.size(), 0u);
}
} // namespace
