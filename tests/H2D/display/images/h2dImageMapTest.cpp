// Image maps compiled from generated images: FULL pages with their filter border, CELL and KEY
// frames, LINK maps, failures and bad image files, the page dump, the datablock set and the
// reference counting of image-map holders.
#include "H2D/display/images/imageMapFixture.h"

#include "H2D/images/h2dImageMapHandle.h"
#include "sim/simSet.h"
#include "support/consoleCapture.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace
{
// Helpers for maps made from generated images, for which pattern gives the expected colour of a
// pixel. A test sets the fields, registers the map, which compiles it, and then checks its frames,
// its pages read back from GL, or the console's output. A failed compile still leaves a registered
// map, with getIsValid false and the reason in getLastError, so a pointer that is not null does
// not mean a usable map.
class ImageMap : public ImageMapFixture
{
protected:
   // FULL makes the whole image one frame. The file name is the same for each call, so a later
   // call writes over the earlier image.
   h2dImageMapDatablock* fullMap(const char* name, U32 width, U32 height)
   {
      const std::string file = writeImage("full.png", width, height, pattern);
      return makeImageMap(name, [&](h2dImageMapDatablock* map) {
         setField(map, "imageName", file.c_str());
         setField(map, "imageMode", "FULL");
      });
   }

   // A 128 x 64 sheet of 32 x 32 cells, with further fields set before registration.
   h2dImageMapDatablock* cellMap(const char* name, std::vector<std::pair<const char*, const char*>> fields = {})
   {
      // 128 / 32 by 64 / 32 gives four columns and two rows, so eight frames unless the further
      // fields limit them.
      const std::string file = writeImage("cells.png", 128, 64, pattern);
      return makeImageMap(name, [&](h2dImageMapDatablock* map) {
         setField(map, "imageName", file.c_str());
         setField(map, "imageMode", "CELL");
         setField(map, "cellWidth", "32");
         setField(map, "cellHeight", "32");
         // Applied last, so these can also replace the fields above.
         for (const auto& [field, value] : fields)
            setField(map, field, value);
      });
   }

   // Walks the texture manager's own list, where an entry may have no name. Pages are named by the
   // map's id and the page number, as in 12_0, so a test can see whether a page exists apart from
   // what the map reports about itself.
   static bool hasTextureNamed(const std::string& name)
   {
      for (TextureEntry* entry = TextureManager::getFirstEntry(); entry; entry = entry->next)
         if (entry->name && name == entry->name)
            return true;
      return false;
   }
};

TEST_F(ImageMap, FullImagesGetOnePowerOfTwoPage)
{
   struct Case
   {
      U32 width, height;
      const char* pageSize;
      U32 x, y;
   };
   // With one texel of border on each side, 200 x 100 needs 202 x 102, which rounds up to 256 x
   // 128 and puts the frame at 1, 1. 256 x 256 already has powers of two for its sides: it gets no
   // border and starts at 0, 0, where a border would have needed 258 and so a page of 512 x 512.
   const Case cases[] = {{200, 100, "256 128", 1, 1}, {256, 256, "256 256", 0, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
      h2dImageMapDatablock* map = fullMap("fullMap", c.width, c.height);
      ASSERT_NE(map, nullptr);
      EXPECT_TRUE(map->getIsValid());
      EXPECT_STREQ(ObjectModel::call(map, "getTexturePageCount"), "1");
      EXPECT_STREQ(ObjectModel::call(map, "getTexturePageSize", "0"), c.pageSize);
      EXPECT_STREQ(ObjectModel::call(map, "getSrcBitmapSize"), (std::to_string(c.width) + " " + std::to_string(c.height)).c_str());
      const h2dOutputFrame& frame = map->getFrameInfo(0);
      EXPECT_EQ(frame.pageX, c.x);
      EXPECT_EQ(frame.pageY, c.y);

      // The page holds the image at the frame's place, its edges copied into the border.
      GLint width = 0, height = 0;
      const std::vector<U8> page = texels(map->getFrameTextureHandle(0).getGLName(), width, height);
      // Fatal, because texel indexes the page by this width.
      ASSERT_EQ(std::to_string(width) + " " + std::to_string(height), c.pageSize);
      auto texel = [&](S32 x, S32 y) {
         // Three bytes for each texel, packed as red, green and blue into the form that pattern
         // returns.
         const U8* p = &page[size_t((y * width + x) * 3)];
         return U32(p[0]) << 16 | U32(p[1]) << 8 | p[2];
      };
      const S32 x0 = S32(c.x), y0 = S32(c.y), w = S32(c.width), h = S32(c.height);
      // Two opposite corners and an inner point with unequal coordinates tell a shifted, flipped
      // or transposed page from a right one.
      EXPECT_EQ(texel(x0, y0), pattern(0, 0));
      EXPECT_EQ(texel(x0 + w - 1, y0 + h - 1), pattern(c.width - 1, c.height - 1));
      EXPECT_EQ(texel(x0 + 17, y0 + 9), pattern(17, 9));
      // Only a frame placed away from 0 has a border. For 200 x 100, column 201 repeats the
      // image's column 199 and row 101 its row 99, and the corners repeat the corner pixels.
      if (c.x)
      {
         EXPECT_EQ(texel(0, 0), pattern(0, 0));
         EXPECT_EQ(texel(x0 + w, y0 + 5), pattern(c.width - 1, 5));
         EXPECT_EQ(texel(x0 + 7, y0 + h), pattern(7, c.height - 1));
         EXPECT_EQ(texel(x0 + w, y0 + h), pattern(c.width - 1, c.height - 1));
      }
      map->deleteObject();
   }
}

TEST_F(ImageMap, CellFramesAndTheirCount)
{
   struct Case
   {
      const char* order;
      const char* frameSize;
      U32 frame4X, frame4Y;
   };
   // Frame 4 is where the two orders part. Row by row, four frames fill the first row and it
   // starts the second, at 0, 32. Column by column, two frames fill each column and it starts the
   // third, at 64, 0.
   for (const Case& c : {Case{"1", "32 32", 0, 32}, Case{"0", "32 32", 64, 0}})
   {
      SCOPED_TRACE(c.order);
      h2dImageMapDatablock* map = cellMap("cellMap", {{"cellRowOrder", c.order}});
      ASSERT_NE(map, nullptr);
      EXPECT_STREQ(ObjectModel::call(map, "getFrameCount"), "8");
      EXPECT_STREQ(ObjectModel::call(map, "getFrameSize", "4"), c.frameSize);
      EXPECT_EQ(U32(map->getFrameInfo(4).srcX), c.frame4X);
      EXPECT_EQ(U32(map->getFrameInfo(4).srcY), c.frame4Y);
      map->deleteObject();
   }

   startConsoleCapture();
   // The compile compares frameCount with the frames it cuts: 4 asked for and 8 found is an error.
   // The map then offers no frames at all, not the first four.
   h2dImageMapDatablock* four = cellMap("fourMap", {{"frameCount", "4"}});
   const std::string console = takeConsoleCapture();
   ASSERT_NE(four, nullptr);
   EXPECT_FALSE(four->getIsValid());
   EXPECT_EQ(four->getLastError(), 20u);
   EXPECT_EQ(four->getFrameCount(), 0u);
   EXPECT_NE(console.find("Failed to find the specified number of imageMap frames! (Expected:4 / Found:8)"),
             std::string::npos);
   EXPECT_NE(console.find("ImageMap(fourMap)SrcBitmap("), std::string::npos);
   EXPECT_NE(console.find("Error: 'Number of frames acquired differs from that specified!' (20)"), std::string::npos);
}

TEST_F(ImageMap, FrameLookupsClampAndScriptGettersCheckTheirRange)
{
   h2dImageMapDatablock* map = cellMap("cellMap");
   ASSERT_NE(map, nullptr);
   struct Case
   {
      U32 in, out;
   };
   // clampFrame changes its argument in place. The frames are 0 to 7, so 8 becomes 7; -1 as an
   // unsigned number is 4294967295 and therefore becomes 7 as well, not 0.
   for (const Case& c : {Case{7, 7}, Case{8, 7}, Case{3, 3}, Case{U32(-1), 7}})
   {
      U32 frame = c.in;
      map->clampFrame(frame);
      EXPECT_EQ(frame, c.out) << c.in;
   }
   // A lookup clamps in the same way, so a number that is too large gives the last frame.
   EXPECT_EQ(map->getFrameInfo(99).index, 7u);
   // The script getter does not clamp: it answers with an empty string and prints the allowed
   // range.
   for (const char* bad : {"-1", "8"})
   {
      startConsoleCapture();
      EXPECT_STREQ(ObjectModel::call(map, "getFrameSize", bad), "");
      EXPECT_NE(takeConsoleCapture().find("getImageMapFrameSize() - Invalid Frame; Allowed range is 0 to 7"),
                std::string::npos);
   }
   EXPECT_STREQ(ObjectModel::call(map, "getImageMapMode"), "CELL");
   EXPECT_STREQ(ObjectModel::call(map, "getFilterMode"), "SMOOTH");
   EXPECT_STREQ(ObjectModel::call(map, "getDatablockClassName"), "h2dImageMapDatablock");
}

TEST_F(ImageMap, KeyFramesFromAGeneratedImage)
{
   // Magenta separators around three grey frames; the last reaches the right and bottom edges.
   auto inside = [](U32 x, U32 y) {
      // Rows 2 to 9 hold one frame in columns 0 to 9 and one in columns 14 to 19, so 10 x 8 and 6
      // x 8. Rows 12 to 23 hold the third, 40 x 12. Rows 0, 1, 10 and 11 and the columns 10 to 13
      // keep them apart.
      return (y >= 2 && y < 10 && (x < 10 || (x >= 14 && x < 20))) || (y >= 12 && x < 40);
   };
   // Adding x varies the colour inside a frame; the values 0x404040 to 0x404067 stay well away
   // from the magenta.
   const std::string file =
      writeImage("key.png", 40, 24, [&](U32 x, U32 y) { return inside(x, y) ? 0x404040u + x : 0xFF00FFu; });
   h2dImageMapDatablock* map = makeImageMap("keyMap", [&](h2dImageMapDatablock* m) {
      setField(m, "imageName", file.c_str());
      setField(m, "imageMode", "KEY");
   });
   ASSERT_NE(map, nullptr);
   ASSERT_EQ(map->getFrameCount(), 3u);
   EXPECT_STREQ(ObjectModel::call(map, "getFrameSize", "0"), "10 8");
   EXPECT_STREQ(ObjectModel::call(map, "getFrameSize", "1"), "6 8");
   EXPECT_STREQ(ObjectModel::call(map, "getFrameSize", "2"), "40 12");
   // Frames are numbered from left to right and then downwards, so frame 1 is the right one of the
   // upper pair.
   EXPECT_EQ(map->getFrameInfo(1).srcX, 14);
}

TEST_F(ImageMap, BadImageFilesFailTheCompile)
{
   // A PNG whose header claims 100000 x 100000 pixels, with a correct checksum.
   writeImage("small.png", 4, 4, pattern);
   std::ifstream in(mFolder / "small.png", std::ios::binary);
   // The extra parentheses keep this from being parsed as the declaration of a function.
   std::string huge((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // The number 100000 with its highest byte first, as PNG stores integers.
   const U8 side[4] = {0x00, 0x01, 0x86, 0xA0};
   // The 8-byte signature and the first chunk's length and type take 16 bytes, so the width starts
   // at 16 and the height at 20.
   for (U32 i = 0; i < 4; i++)
      huge[16 + i] = char(side[i]), huge[20 + i] = char(side[i]);
   // The checksum covers the chunk's type and its 13 bytes of data, 17 bytes from offset 12, and
   // is stored right after them at 29. With a matching checksum the file cannot be refused as
   // damaged, so the claimed size itself has to be dealt with.
   const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17);
   for (U32 i = 0; i < 4; i++)
      huge[29 + i] = char(crc >> (24 - 8 * i));
   const struct
   {
      const char* name;
      // Empty bytes mean that the file is not written at all.
      std::string bytes;
   } files[] = {{"garbage.png", "\x89PNG\r\n\x1a\nnot really an image"}, {"huge.png", huge}, {"missing.png", ""}};
   for (const auto& file : files)
   {
      SCOPED_TRACE(file.name);
      if (!file.bytes.empty())
         mFolder.writeFile(file.name, file.bytes);
      gResourceManager->addPath(mFolder.path().c_str());
      startConsoleCapture();
      h2dImageMapDatablock* map = makeImageMap("badMap", [&](h2dImageMapDatablock* m) {
         setField(m, "imageName", (mFolder / file.name).c_str());
         setField(m, "imageMode", "FULL");
      });
      const std::string console = takeConsoleCapture();
      ASSERT_NE(map, nullptr);
      EXPECT_FALSE(map->getIsValid());
      // The three files give the same error code; only the console text tells a missing file from
      // an unreadable one.
      EXPECT_EQ(map->getLastError(), 2u);
      // A file that is there but unreadable is an invalid bitmap; one that is not there is
      // named as not found.
      const std::string expected = file.bytes.empty() ? "ImageMap(badMap): the image file was not found: " +
                                                            (mFolder / file.name) + " (no file of that name"
                                                      : std::string("Error: 'Invalid Bitmap File!' (2)");
      EXPECT_NE(console.find(expected), std::string::npos) << console;
      map->deleteObject();
   }
}

// A LINK map holds no more frames than any other: the most in one map and eight more are refused.
TEST_F(ImageMap, LinkOfMoreFramesThanAnImageMapHoldsIsRefused)
{
   // Cells of one pixel turn 512 x 512 pixels into 262144 frames, exactly the most a map holds, so
   // the eight of the second map take the link to 262152. Preload is off because the frames only
   // have to be counted, not shown.
   const std::string dust = writeImage("dust.png", 512, 512, pattern);
   h2dImageMapDatablock* most = makeImageMap("dustMap", [&](h2dImageMapDatablock* m) {
      setField(m, "imageName", dust.c_str());
      setField(m, "imageMode", "CELL");
      setField(m, "cellWidth", "1");
      setField(m, "cellHeight", "1");
      setField(m, "preload", "0");
   });
   ASSERT_NE(most, nullptr);
   ASSERT_EQ(most->getFrameCount(), h2dMostImageMapFrames);
   ASSERT_NE(cellMap("eightMap", {{"preload", "0"}}), nullptr);
   std::string console;
   h2dImageMapDatablock* link = nullptr;
   // The link is created inside the capture, since its errors are printed while it registers, and
   // is handed out through the captured reference.
   console = consoleOutputOf([&] {
      link = makeImageMap("bigLinkMap", [](h2dImageMapDatablock* m) {
         setField(m, "imageMode", "LINK");
         setField(m, "linkImageMaps", "dustMap eightMap");
         setField(m, "preload", "0");
      });
   });
   ASSERT_NE(link, nullptr);
   // The link is refused as a whole: it does not keep the frames that would still have fitted.
   EXPECT_FALSE(link->getIsValid());
   EXPECT_EQ(link->getFrameCount(), 0u);
   EXPECT_NE(console.find("'bigLinkMap' gives at least 262152 frames; an image map holds at most 262144."),
             std::string::npos)
      << console;
   EXPECT_NE(console.find("Error: 'Too many frames for an image-map!' (24)"), std::string::npos) << console;
}

TEST_F(ImageMap, LinkJoinsFramesAndForwardsItsUsers)
{
   // Without preload the pages wait for the first holder, and with allowUnload they go with the
   // last. Both are needed to see the link load and unload the maps it joins.
   const std::pair<const char*, const char*> unloading[] = {{"preload", "0"}, {"allowUnload", "1"}};
   // The limit of 3 x 1 cells gives the two maps different frame counts, 3 and 8, so the boundary
   // between them in the link is known.
   h2dImageMapDatablock* first =
      cellMap("firstMap", {unloading[0], unloading[1], {"cellCountX", "3"}, {"cellCountY", "1"}});
   h2dImageMapDatablock* second = cellMap("secondMap", {unloading[0], unloading[1]});
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   ASSERT_EQ(first->getFrameCount(), 3u);
   ASSERT_EQ(second->getFrameCount(), 8u);
   EXPECT_FALSE(first->getTexturesLoaded());

   h2dImageMapDatablock* link = makeImageMap("linkMap", [](h2dImageMapDatablock* m) {
      setField(m, "imageMode", "LINK");
      // Tabs and spaces both separate names. firstMap is listed twice but joined once: 3 + 8 = 11
      // frames, not 14.
      setField(m, "linkImageMaps", "firstMap\tsecondMap firstMap");
      setField(m, "preload", "0");
      setField(m, "allowUnload", "1");
   });
   ASSERT_NE(link, nullptr);
   EXPECT_TRUE(link->getIsValid());
   EXPECT_EQ(link->getFrameCount(), 11u);
   // Frames 0 to 2 come from firstMap, so frame 3 is secondMap's frame 0. It keeps the index it
   // has in its own map, while its page number is moved up by the pages that come before it.
   EXPECT_EQ(link->getFrameInfo(3).index, 0u);
   EXPECT_EQ(link->getFrameInfo(3).page, first->getTexturePageCount() + second->getFrameInfo(0).page);
   EXPECT_EQ(link->getFrameInfo(3).srcX, second->getFrameInfo(0).srcX);

   // Holding the link holds the maps it joins, and letting it go lets them go.
   {
      h2dImageMapHandle holder;
      holder = link;
      // One user, although the list names firstMap twice.
      EXPECT_EQ(first->getReferenceCount(), 1u);
      EXPECT_TRUE(second->getTexturesLoaded());
      EXPECT_FALSE(link->getFrameTextureHandle(3).isNull());
      // The link hands out secondMap's own texture, not a copy of it.
      EXPECT_EQ(link->getFrameTextureHandle(3).getGLName(), second->getFrameTextureHandle(0).getGLName());
   }
   EXPECT_EQ(first->getReferenceCount(), 0u);
   EXPECT_FALSE(first->getTexturesLoaded());
   EXPECT_FALSE(second->getTexturesLoaded());
   // The entry has left the texture manager too, so the unloading is more than a flag in the map.
   EXPECT_FALSE(hasTextureNamed(std::to_string(second->getId()) + "_0"));

   struct Bad
   {
      const char* links;
      U32 error;
   };
   // The same link is compiled again with each list: an empty one gives 21, a single map 22, as a
   // link needs at least two, and a name that finds no map 23.
   for (const Bad& bad : {Bad{"", 21}, Bad{"firstMap", 22}, Bad{"firstMap nowhere", 23}})
   {
      SCOPED_TRACE(bad.links);
      setField(link, "linkImageMaps", bad.links);
      EXPECT_STREQ(ObjectModel::call(link, "compile"), "0");
      EXPECT_EQ(link->getLastError(), bad.error);
   }
}

TEST_F(ImageMap, HoldersCountUsersOfThePages)
{
   for (bool allowUnload : {true, false})
   {
      SCOPED_TRACE(allowUnload);
      h2dImageMapDatablock* map = cellMap("heldMap", {{"preload", "0"}});
      ASSERT_NE(map, nullptr);
      // Set after registration and without another compile, the flag still decides what happens
      // when the last user leaves.
      setField(map, "allowUnload", allowUnload ? "1" : "0");
      EXPECT_EQ(map->getReferenceCount(), 0u);
      EXPECT_FALSE(map->getTexturesLoaded());
      const std::string pageName = std::to_string(map->getId()) + "_0";
      {
         h2dImageMapHandle a, b;
         a = map;
         EXPECT_EQ(map->getReferenceCount(), 1u);
         EXPECT_TRUE(map->getTexturesLoaded());
         EXPECT_TRUE(hasTextureNamed(pageName));
         // Assigning the map that a handle already holds leaves the count as it is; only another
         // handle raises it.
         a = map;
         EXPECT_EQ(map->getReferenceCount(), 1u);
         b = map;
         EXPECT_EQ(map->getReferenceCount(), 2u);
         EXPECT_EQ(a.getValidImageMap(), map);
         // Emptying one handle leaves b as a user, so the pages stay even where unloading is
         // allowed.
         a = nullptr;
         EXPECT_EQ(map->getReferenceCount(), 1u);
         EXPECT_TRUE(map->getTexturesLoaded());
      }
      EXPECT_EQ(map->getReferenceCount(), 0u);
      // b left with the scope, so the count is 0. The pages go now only if allowUnload is set;
      // otherwise they stay loaded until the map itself is deleted.
      EXPECT_EQ(map->getTexturesLoaded(), !allowUnload);
      EXPECT_EQ(hasTextureNamed(pageName), !allowUnload);
      map->deleteObject();
      EXPECT_FALSE(hasTextureNamed(pageName));
   }

   // Deleting the image map empties its holders; a failed compile makes it count as none.
   h2dImageMapHandle holder;
   h2dImageMapDatablock* map = cellMap("heldMap");
   holder = map;
   // A cell width of 0 cannot be compiled. The handle goes on holding the map, and
   // getValidImageMap returns null for it, so a caller that wants to draw has to use that getter
   // rather than getImageMap.
   setField(map, "cellWidth", "0");
   EXPECT_STREQ(ObjectModel::call(map, "compile"), "0");
   EXPECT_EQ(holder.getImageMap(), map);
   EXPECT_EQ(holder.getValidImageMap(), nullptr);
   map->deleteObject();
   EXPECT_EQ(holder.getImageMap(), nullptr);
}

TEST_F(ImageMap, DatablockSetAndDump)
{
   // The set keeps its id for the life of the process: it is 0 only before the first datablock.
   if (h2dBaseDatablock::getDatablockSet().getId() == 0)
   {
      EXPECT_STREQ(ObjectModel::call(nullptr, "getH2DDatablockSet"), "0");
   }
   // The dump is written below the writable path, so this puts it in the test's own folder.
   gResourceManager->setWritablePaths(mFolder.path().c_str());
   Con::setBoolVariable("$pref::H2D::imageMapDumpTextures", true);
   startConsoleCapture();
   h2dImageMapDatablock* map = fullMap("dumpMap", 200, 100);
   const std::string console = takeConsoleCapture();
   // Switched off before the first assertion that could leave the test, so that maps made later
   // are not dumped.
   Con::setBoolVariable("$pref::H2D::imageMapDumpTextures", false);
   ASSERT_NE(map, nullptr);
   const SimObjectId setId = h2dBaseDatablock::getDatablockSet().getId();
   EXPECT_NE(setId, 0u);
   EXPECT_STREQ(ObjectModel::call(nullptr, "getH2DDatablockSet"), std::to_string(setId).c_str());
   EXPECT_TRUE(h2dBaseDatablock::getDatablockSet().isMember(map));

   const std::string dump = mFolder / ("imageMapDump/" + std::to_string(map->getId()) + "_Page_0.png");
   ASSERT_TRUE(std::filesystem::exists(dump)) << console;
   GBitmap* page = TextureManager::loadBitmap(dump.c_str(), false);
   ASSERT_NE(page, nullptr);
   // The dump shows the whole page, border and unused space included, so it is larger than the 200
   // x 100 image.
   EXPECT_EQ(page->getWidth(), 256u);
   EXPECT_EQ(page->getHeight(), 128u);
   // The bitmap belongs to the caller of loadBitmap.
   delete page;
   // When the variable names a folder, the dump is copied there for viewing, over any earlier
   // copy. The folder has to exist, as this form of copy_file throws on failure.
   if (const char* keep = std::getenv("QUORREL_KEEP_SCREENSHOTS"))
      std::filesystem::copy_file(dump, std::string(keep) + "/imageMapDump.png",
                                 std::filesystem::copy_options::overwrite_existing);

   map->deleteObject();
   // Once its datablock is deleted, the set can no longer be found by its id. The next datablock
   // registers the same set under the same number, so an id held by a script finds it again.
   EXPECT_EQ(Sim::findObject(setId), nullptr);
   h2dImageMapDatablock* again = fullMap("againMap", 16, 16);
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(h2dBaseDatablock::getDatablockSet().getId(), setId);
   EXPECT_EQ(Sim::findObject(setId), &h2dBaseDatablock::getDatablockSet());
}
TEST_F(ImageMap, FilteringWrappingAndResurrection)
{
   h2dImageMapDatablock* map = cellMap("filteredMap");
   ASSERT_NE(map, nullptr);
   const U32 glName = map->getFrameTextureHandle(0).getGLName();
   ASSERT_NE(glName, 0u);
   // Asks the map for the GL name each time, since reloading may change it, and binds that texture
   // because the query reads the bound one.
   auto parameter = [&](GLenum name) {
      GLint value = 0;
      glBindTexture(GL_TEXTURE_2D, map->getFrameTextureHandle(0).getGLName());
      glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
      return value;
   };
   EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GLint(GL_LINEAR));
   // The call changes both filters of the loaded texture at once and leaves the map's own mode
   // alone, so getFilterMode still answers SMOOTH.
   ObjectModel::call(map, "setFilterMode", "none");
   EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GLint(GL_NEAREST));
   EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GLint(GL_NEAREST));
   EXPECT_STREQ(ObjectModel::call(map, "getFilterMode"), "SMOOTH");
   startConsoleCapture();
   ObjectModel::call(map, "setFilterMode", "blurry");
   EXPECT_NE(takeConsoleCapture().find("h2dImageMapDatablock::setFilterMode() - Invalid Filter Mode Specified! (blurry)"),
             std::string::npos);

   // true clamps and false repeats, first for the horizontal S axis and then for the vertical T
   // axis. Different values show that the two are not swapped.
   map->setTextureWrap(false, true);
   EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GLint(GL_REPEAT));
   EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GLint(GL_CLAMP_TO_EDGE));

   // After the GL textures are killed and resurrected the pages hold their frames again.
   TextureManager::kill();
   TextureManager::resurrect();
   EXPECT_TRUE(map->getTexturesLoaded());
   GLint width = 0, height = 0;
   // The name is fetched again, because one taken before the kill need not be valid any more.
   const std::vector<U8> page = texels(map->getFrameTextureHandle(5).getGLName(), width, height);
   const h2dOutputFrame& frame = map->getFrameInfo(5);
   const U8* texel = &page[size_t((S32(frame.pageY) * width + S32(frame.pageX)) * 3)];
   // pageX and pageY are the frame's place in the page, srcX and srcY its place in the source
   // image. The border makes them differ, so the page is read at the first pair and pattern is
   // asked about the second.
   EXPECT_EQ(U32(texel[0]) << 16 | U32(texel[1]) << 8 | texel[2], pattern(U32(frame.srcX), U32(frame.srcY)));
}
TEST_F(ImageMap, ADeletedMapIsNoLongerToldOfTextureEvents)
{
   // The first map registered in the process, deleted before the textures are killed and
   // resurrected: only the map that remains is told, and its pages come back.
   h2dImageMapDatablock* gone = cellMap("goneMap");
   ASSERT_NE(gone, nullptr);
   gone->deleteObject();
   h2dImageMapDatablock* kept = cellMap("keptMap");
   ASSERT_NE(kept, nullptr);

   TextureManager::kill();
   TextureManager::resurrect();
   // The flag together with a texture name other than 0 shows that the page exists in GL again.
   EXPECT_TRUE(kept->getTexturesLoaded());
   EXPECT_NE(kept->getFrameTextureHandle(0).getGLName(), 0u);
}
TEST_F(ImageMap, RecompileAllCallsTheScriptHooksAndShowsPacking)
{
   h2dImageMapDatablock* map = cellMap("hookedMap");
   ASSERT_NE(map, nullptr);
   // Defined after the map was made, so its first compile leaves nothing in the log.
   Con::evaluate("function onImageMapPackStart(%name) { $packLog = $packLog @ \"start \" @ %name @ \";\"; }"
                 "function onImageMapPackEnd(%name) { $packLog = $packLog @ \"end \" @ %name @ \";\"; }"
                 "function onImageMapError(%name, %code, %text) { $packLog = $packLog @ %code @ \" \" @ %text @ \";\"; }");
   Con::setVariable("$packLog", "");
   // Setting the field does not compile by itself: the log holds one start and one end, those of
   // the call below. The four frames of a single row, in place of eight, show that this compile
   // used the new value.
   setField(map, "cellCountY", "1");
   Con::setBoolVariable("$pref::H2D::imageMapShowPacking", true);
   startConsoleCapture();
   ObjectModel::call(nullptr, "recompileAllImageMaps");
   const std::string console = takeConsoleCapture();
   Con::setBoolVariable("$pref::H2D::imageMapShowPacking", false);
   EXPECT_EQ(map->getFrameCount(), 4u);
   EXPECT_STREQ(Con::getVariable("$packLog"), "start hookedMap;end hookedMap;");
   EXPECT_NE(console.find("********* Packing ImageMap: 'hookedMap' *********"), std::string::npos) << console;
   // The last frame of the row starts at 3 x 32 = 96, and 32 with one texel of border on both
   // sides makes 34.
   EXPECT_NE(console.find("Frame Input: 0003 at (0096,0000) sized 0032(w) x 0032(h) padded to size 0034(w) x 0034(h)"),
             std::string::npos);
   EXPECT_NE(console.find("Fitted in 0001 texture(s) in "), std::string::npos);

   Con::setVariable("$packLog", "");
   // A LINK map without a list of maps fails to compile. The end hook runs even so, and before the
   // error hook, so a script that shows progress on start can rely on the end to close it.
   setField(map, "imageMode", "LINK");
   EXPECT_STREQ(ObjectModel::call(map, "compile"), "0");
   EXPECT_STREQ(Con::getVariable("$packLog"),
                "start hookedMap;end hookedMap;21 No LINK mode image-maps selected!;");

   // The image-map pointer type takes image maps only.
   ConsoleBaseType* type = ConsoleBaseType::getType(Typeh2dImageMapDatablockPtr);
   h2dBaseDatablock* base = new h2dBaseDatablock;
   base->assignName("plainBlock");
   ASSERT_TRUE(base->registerObject());
   mObjects->track(base);
   h2dImageMapDatablock* pointer = nullptr;
   const char* good[] = {"hookedMap"};
   // The name is looked up and the pointer written through the address given; the 1 is the number
   // of strings.
   type->setData(&pointer, 1, good, nullptr, 0);
   EXPECT_EQ(pointer, map);
   const char* wrong[] = {"plainBlock"};
   startConsoleCapture();
   type->setData(&pointer, 1, wrong, nullptr, 0);
   EXPECT_NE(takeConsoleCapture().find("Object 'plainBlock' is not a member of the 'h2dImageMapDatablock' data block class"),
             std::string::npos);
   // A refused name empties the pointer instead of leaving the earlier map in it.
   EXPECT_EQ(pointer, nullptr);
}
// An 8-bit BMP: its pixels are palette indices, and the pages take the palette with them.
TEST_F(ImageMap, PalettedImagesKeepTheirColours)
{
   // A BMP pads its rows to a multiple of four bytes. Eight pixels of one byte each already fit,
   // so no padding has to be written.
   const U32 width = 8, height = 4, rowBytes = 8;
   std::string bmp;
   // Appends a number with its lowest byte first, the order that BMP headers use.
   auto put = [&](U32 value, U32 bytes) {
      for (U32 i = 0; i < bytes; i++)
         bmp += char((value >> (8 * i)) & 0xFF);
   };
   // File header, info header and a palette of four bytes for each colour: 14 + 40 + 1024 = 1078.
   const U32 pixelOffset = 14 + 40 + 256 * 4;
   bmp += "BM";
   // The file's size, the reserved bytes, and the offset at which the pixels start.
   put(pixelOffset + rowBytes * height, 4), put(0, 4), put(pixelOffset, 4);
   // The info header: its own size, width, height, one plane, 8 bits for each pixel, no
   // compression, and the size of the pixel data. The positive height is what makes the rows run
   // bottom up.
   put(40, 4), put(width, 4), put(height, 4), put(1, 2), put(8, 2), put(0, 4), put(rowBytes * height, 4);
   // Pixels per metre in both directions, 256 palette colours, and 0 for all of them being
   // important.
   put(2835, 4), put(2835, 4), put(256, 4), put(0, 4);
   // Red falls and blue rises with the index, so swapped channels would show. The blue value keeps
   // its low byte only: index 100 gives 300 & 255 = 44.
   for (U32 i = 0; i < 256; i++)
      put(i * 3 & 0xFF, 1), put(0x80, 1), put(255 - i, 1), put(0, 1); // blue, green, red
   // Each of the 32 pixels gets an index of its own, 0 to 31, so a misplaced pixel has the wrong
   // colour.
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
         put(x + 8 * y, 1);
   mFolder.writeFile("paletted.bmp", bmp);
   gResourceManager->addPath(mFolder.path().c_str());
   h2dImageMapDatablock* map = makeImageMap("palettedMap", [&](h2dImageMapDatablock* m) {
      setField(m, "imageName", (mFolder / "paletted.bmp").c_str());
      setField(m, "imageMode", "FULL");
   });
   ASSERT_NE(map, nullptr);
   ASSERT_TRUE(map->getIsValid());
   GLint pageWidth = 0, pageHeight = 0;
   const std::vector<U8> page = texels(map->getFrameTextureHandle(0).getGLName(), pageWidth, pageHeight);
   // Both sides are powers of two already, so the page is the bare image, and its first row is the
   // image's top row.
   ASSERT_EQ(pageWidth, 8);
   ASSERT_EQ(pageHeight, 4);
   // Rows are stored bottom up: the top row holds the indices 24 to 31.
   for (U32 x : {0u, 5u})
   {
      const U32 index = 24 + x;
      const U8* texel = &page[size_t(x * 3)];
      // For x = 5 the index is 29, which gives red 255 - 29 = 226 and blue 3 x 29 = 87. The page
      // is read with red first, while the palette stores blue first.
      EXPECT_EQ(texel[0], 255 - index);
      EXPECT_EQ(texel[1], 0x80);
      EXPECT_EQ(texel[2], index * 3 & 0xFF);
   }
}
} // namespace
