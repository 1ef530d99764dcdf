// Tests of the zip script object: opening modes, members read and written through stream
// objects, the entry listing, reuse of stream objects, and writes kept to writable paths.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "core/resManager.h"
#include "support/resourceTestSupport.h"
#include "core/zip/zipArchive.h"
#include "sim/fileObjects/streamObject.h"
#include "sim/fileObjects/zipObject.h"
#include "support/objectModel.h"

using namespace ResourceTest;
using ObjectModel::call;

namespace
{
// Runs a ZipObject through console calls against real archives in a temporary folder. The zip
// object hands out ids of stream objects, streamOf turns an id into the object, and member data is
// then read or written through that object until closeFile or closeArchive ends it. Finished
// archives are checked with the unzip program or by opening them again. The resource manager is
// shared state: it holds the writable paths that decide where archives and extracted files may be
// created.
class ZipObjectTest : public testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      ObjectModel::start();
      ResourceManager::create();
      // Only the test's own folder is writable, so a second TempFolder in a test serves as a
      // forbidden place.
      gResourceManager->setWritablePaths(folder.path().c_str());
      zip = objects.add(new ZipObject);
   }
   void TearDown() override
   {
      // Some tests leave an archive open, so the zip object goes while the resource manager still
      // exists.
      zip->deleteObject();
      ResourceManager::destroy();
   }

   // Gives null when the id names no object or one that is not a StreamObject.
   StreamObject* streamOf(const char* id) { return dynamic_cast<StreamObject*>(Sim::findObject(id)); }

   TempFolder folder;
   ObjectModel::Objects objects;
   ZipObject* zip = nullptr;
};
} // namespace

TEST_F(ZipObjectTest, WrittenMemberMakesAValidArchive)
{
   std::string path = folder / "out.zip";
   ASSERT_STREQ(call(zip, "openArchive", path.c_str(), "write"), "1");
   // The id is copied into a string because it is needed after further calls, which may reuse the
   // returned text.
   std::string id = call(zip, "openFileForWrite", "docs/note.txt");
   StreamObject* stream = streamOf(id.c_str());
   ASSERT_NE(stream, nullptr);
   call(stream, "writeLine", "hello zip");
   call(zip, "closeFile", id.c_str());
   // closeFile takes the stream away but leaves the object alive, so the pointer is still usable
   // here.
   EXPECT_EQ(stream->getStream(), nullptr);
   EXPECT_STREQ(call(zip, "getFileEntryCount"), "1");
   call(zip, "closeArchive");
   EXPECT_EQ(Sim::findObject(id.c_str()), nullptr); // stream objects go with the archive
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);

   ASSERT_STREQ(call(zip, "openArchive", path.c_str()), "1");
   std::string entry = call(zip, "getFileEntry", "0");
   // The name takes 13 characters and its tab sits at index 13, so searching from 14 finds the tab
   // after the size. The size is 11: "hello zip" plus CR LF.
   EXPECT_EQ(entry.substr(0, entry.find('\t', 14)), "docs/note.txt\t11");
   id = call(zip, "openFileForRead", "docs/note.txt");
   EXPECT_STREQ(call(streamOf(id.c_str()), "readLine"), "hello zip");
}

TEST_F(ZipObjectTest, FileEntryListsNameSizesMethodAndCrc)
{
   std::string bytes = writeRawArchive({{"a/b.txt", "12345", 0, 0, 0x0000ABCD}});
   std::string path = folder.writeFile("entry.zip", bytes);
   EXPECT_STREQ(call(zip, "getFileEntry", "0"), "");
   EXPECT_STREQ(call(zip, "getFileEntryCount"), "0");
   ASSERT_STREQ(call(zip, "openArchive", path.c_str()), "1");
   // The fields are name, size, compressed size, method and CRC. The method is 0, so both sizes
   // are 5, and the CRC is padded to eight lower-case hex digits.
   EXPECT_STREQ(call(zip, "getFileEntry", "0"), "a/b.txt\t5\t5\t0\t0000abcd");
   EXPECT_STREQ(call(zip, "getFileEntry", "1"), "");
   EXPECT_STREQ(call(zip, "getFileEntry", "-1"), "");
}

TEST_F(ZipObjectTest, ModesAreReadFromTheirNames)
{
   std::string path = makeZip(folder, "modes.zip", {{"a.txt", "alpha"}});
   ASSERT_STREQ(call(zip, "openArchive", path.c_str(), "ReadWrite"), "1");
   EXPECT_EQ(zip->getArchive()->getMode(), Zip::ZipArchive::ReadWrite);
   // An unknown mode name falls back to Read, unlike FileStreamObject, which refuses it. Writing
   // and deleting are then turned down.
   ASSERT_STREQ(call(zip, "openArchive", path.c_str(), "append"), "1");
   EXPECT_EQ(zip->getArchive()->getMode(), Zip::ZipArchive::Read);
   EXPECT_STREQ(call(zip, "openFileForWrite", "b.txt"), "0");
   EXPECT_STREQ(call(zip, "deleteFile", "a.txt"), "0");
}

TEST_F(ZipObjectTest, ClosedStreamObjectIsReused)
{
   std::string path = makeZip(folder, "reuse.zip", {{"a.txt", "alpha"}});
   ASSERT_STREQ(call(zip, "openArchive", path.c_str()), "1");
   std::string first = call(zip, "openFileForRead", "a.txt");
   std::string second = call(zip, "openFileForRead", "a.txt");
   EXPECT_NE(first, "0");
   EXPECT_NE(first, second);
   call(zip, "closeFile", first.c_str());
   // The object closed above is handed out again under its old id. An id kept after closeFile can
   // therefore come to stand for another open member.
   EXPECT_EQ(std::string(call(zip, "openFileForRead", "a.txt")), first);
   EXPECT_STREQ(call(zip, "openFileForRead", "missing.txt"), "0");

   Capture capture;
   // The zip object's own id names a real object of the wrong class, which must be reported and
   // not treated as a stream.
   call(zip, "closeFile", zip->getIdString());
   EXPECT_TRUE(capture.contains("ZipObject::closeFile - Invalid stream specified"));
}

TEST_F(ZipObjectTest, StreamObjectDeletedByScriptClosesItsMember)
{
   std::string path = folder / "deleted.zip";
   ASSERT_STREQ(call(zip, "openArchive", path.c_str(), "write"), "1");
   std::string id = call(zip, "openFileForWrite", "a.txt");
   StreamObject* stream = streamOf(id.c_str());
   call(stream, "writeLine", "kept");
   // The member is never closed with closeFile. The archive must still come out valid when its
   // stream object disappears first.
   stream->deleteObject();
   call(zip, "closeArchive");
   EXPECT_EQ(runProgram(folder.path(), {"unzip", "-tq", path}), 0);
}

TEST_F(ZipObjectTest, WritingModesNeedAWritablePath)
{
   TempFolder elsewhere;
   std::string path = elsewhere / "blocked.zip";
   Capture capture;
   EXPECT_STREQ(call(zip, "openArchive", path.c_str(), "write"), "0");
   EXPECT_TRUE(capture.contains("is not a writable path")) << capture.all();
   EXPECT_FALSE(std::filesystem::exists(path));
   // A refused open may not leave a stray file next to the target either.
   EXPECT_TRUE(TempFolder::filesBeside(path).empty());
   EXPECT_STREQ(call(zip, "addFile", "x", "y"), "0");
   EXPECT_STREQ(call(zip, "extractFile", "x", "y"), "0");
}

TEST_F(ZipObjectTest, AddAndExtractGoThroughTheResourceManager)
{
   folder.writeFile("src/in.txt", "input bytes");
   gResourceManager->addPath((folder / "src").c_str());
   std::string path = folder / "addext.zip";
   ASSERT_STREQ(call(zip, "openArchive", path.c_str(), "write"), "1");
   EXPECT_STREQ(call(zip, "addFile", (folder / "src/in.txt").c_str(), "in.txt"), "1");
   // The last argument "0" forbids replacing a member, and in.txt is already in the archive.
   EXPECT_STREQ(call(zip, "addFile", (folder / "src/in.txt").c_str(), "in.txt", "0"), "0");
   call(zip, "closeArchive");
   ASSERT_STREQ(call(zip, "openArchive", path.c_str()), "1");
   // The out folder was never made by this test, so extractFile has to create it.
   EXPECT_STREQ(call(zip, "extractFile", "in.txt", (folder / "out/in.txt").c_str()), "1");
   EXPECT_EQ(TempFolder::readFile(folder / "out/in.txt"), "input bytes");
   TempFolder elsewhere;
   EXPECT_STREQ(call(zip, "extractFile", "in.txt", (elsewhere / "in.txt").c_str()), "0");
}
