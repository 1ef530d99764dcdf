// Tests of FileObject: line reading with every kind of line end, peeking, whole-file reads
// through the resource manager, and writes that land under the preference path only.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "sim/fileObjects/fileAccessTestSupport.h"
#include "core/memStream.h"
#include "core/wholeRead.h"
#include "support/instrumentedBuilds.h"
#include "support/peakMemory.h"
#include "sim/fileObjects/fileObject.h"

using ResourceTest::Capture;
using ResourceTest::makeZip;

namespace
{
// Drives a FileObject through its script methods, so the tests cover the console bindings along
// with the class.
class FileObjectTest : public FileAccessTest
{
protected:
   // Every line the object hands out until its end.
   static std::vector<std::string> readAll(FileObject* file)
   {
      std::vector<std::string> lines;
      // The guard ends the loop after 1000 lines, so an object that never reports its end fails
      // the comparison instead of hanging the test.
      for (U32 guard = 0; guard < 1000 && !file->isEOF(); guard++)
         lines.push_back(Con::executef(file, 1, "readLine"));
      return lines;
   }

   static std::string call(FileObject* file, const char* method, const char* argument = nullptr)
   {
      // The count passed to executef includes the method name but not the object. Turning the
      // result into a std::string copies it, so a later script call cannot change it.
      return argument ? Con::executef(file, 2, method, argument) : Con::executef(file, 1, method);
   }
};
} // namespace

TEST_F(FileObjectTest, LineEndsOfEveryKind)
{
   struct Case
   {
      std::string text;
      std::vector<std::string> lines;
   };
   // "\r\n" is one line end, while "\n\r" and "\r\r" are two each with an empty line between them.
   // In "x\n\ry" the '\n' ends "x", the '\r' ends an empty line and "y" is left. A line end at the
   // very end adds no further line, so "a\nb\n" gives two lines.
   const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\nc", {"a", "b", "c"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"x\n\ry", {"x", "", "y"}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"last\r", {"last"}},
      {"tab\there\r\n", {"tab\there"}},
   };
   for (const Case& c : cases)
   {
      FileObject* file = add(new FileObject);
      MemStream stream(U32(c.text.size()), const_cast<char*>(c.text.data()), true, false);
      ASSERT_TRUE(file->readText(stream, U32(c.text.size())));
      EXPECT_EQ(readAll(file), c.lines) << c.text;
      EXPECT_EQ(call(file, "isEOF"), "1");
      // Reading on past the end gives an empty string, the same as an empty line, so a caller has
      // to ask isEOF to tell them apart.
      EXPECT_EQ(call(file, "readLine"), "") << "past the end";
   }
}

TEST_F(FileObjectTest, ReadsAFileOfTheGameThroughTheResourceManager)
{
   std::string path = folder.writeFile("game/lines.txt", "a\r\nb\r\nc");
   // The fixture scanned the folder before this file existed. Adding the path again makes the
   // resource manager see it.
   gResourceManager->addPath(folder.path().c_str());
   FileObject* file = add(new FileObject);
   EXPECT_EQ(call(file, "isEOF"), "1") << "nothing open";
   EXPECT_EQ(call(file, "openForRead", path.c_str()), "1");
   EXPECT_EQ(call(file, "isEOF"), "0");
   EXPECT_EQ(readAll(file), (std::vector<std::string>{"a", "b", "c"}));
   EXPECT_EQ(call(file, "isEOF"), "1");
   call(file, "close");
   // Closing drops the text, so both calls answer as they do at the end of a file.
   EXPECT_EQ(call(file, "readLine"), "");
   EXPECT_EQ(call(file, "peekLine"), "");

   EXPECT_EQ(call(file, "openForRead", (folder / "game/missing.txt").c_str()), "0");
   EXPECT_EQ(call(file, "isEOF"), "1");

   std::string empty = folder.writeFile("game/empty.txt", "");
   gResourceManager->addPath(folder.path().c_str());
   EXPECT_EQ(call(file, "openForRead", empty.c_str()), "1");
   // An empty file opens with success and is at its end at once, so isEOF alone cannot tell it
   // from a failed open.
   EXPECT_EQ(call(file, "isEOF"), "1");
}

TEST_F(FileObjectTest, PeekLineLooksAheadAtMost511Characters)
{
   // 600 characters go past the 511 that peekLine returns, and the short lines around it show
   // where reading stands before and after.
   std::string longLine(600, 'x');
   std::string text = "first\r\n" + longLine + "\nend";
   FileObject* file = add(new FileObject);
   MemStream stream(U32(text.size()), text.data(), true, false);
   ASSERT_TRUE(file->readText(stream, U32(text.size())));
   EXPECT_EQ(call(file, "peekLine"), "first");
   EXPECT_EQ(call(file, "peekLine"), "first");
   EXPECT_EQ(call(file, "readLine"), "first");
   EXPECT_EQ(call(file, "peekLine"), std::string(511, 'x'));
   // The full line still comes back after the shortened peek, so peeking neither moves the
   // position nor cuts the text.
   EXPECT_EQ(call(file, "readLine"), longLine);
   EXPECT_EQ(call(file, "peekLine"), "end");
   EXPECT_EQ(call(file, "readLine"), "end");
   EXPECT_EQ(call(file, "peekLine"), "");
}

TEST_F(FileObjectTest, EnhancedReadFindsAFileThatAppearedAfterTheScan)
{
   std::string path = folder.writeFile("game/late.txt", "late\n");
   FileObject* file = add(new FileObject);
   // No addPath follows the write above, so the plain open has no entry for the file. The enhanced
   // open finds it all the same.
   EXPECT_EQ(call(file, "openForRead", path.c_str()), "0") << "the resource manager has not seen it";
   EXPECT_EQ(call(file, "enhancedOpenForRead", path.c_str()), "1");
   EXPECT_EQ(readAll(file), (std::vector<std::string>{"late"}));
}

TEST_F(FileObjectTest, WritesGoUnderThePreferencePathAndReadBack)
{
   FileObject* file = add(new FileObject);
   // The name is relative to the preference path, which SetUp has moved into the temporary folder.
   // The "notes" folder does not exist yet and is made by the open.
   EXPECT_EQ(call(file, "openForWrite", "notes/lines.txt"), "1");
   call(file, "writeLine", "a");
   call(file, "writeLine", "b");
   call(file, "close");
   // writeLine ends each line with "\r\n", on this platform too.
   EXPECT_EQ(TempFolder::readFile(prefsFile("notes/lines.txt")), "a\r\nb\r\n");
   // A relative name could also have been taken from the working directory, so that place is
   // checked as well.
   EXPECT_FALSE(std::filesystem::exists("notes/lines.txt"));

   EXPECT_EQ(call(file, "openForAppend", "notes/lines.txt"), "1");
   call(file, "writeLine", "c");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(prefsFile("notes/lines.txt")), "a\r\nb\r\nc\r\n");

   // openForRead prefers the preference-path copy of a name.
   EXPECT_EQ(call(file, "openForRead", "notes/lines.txt"), "1");
   EXPECT_EQ(readAll(file), (std::vector<std::string>{"a", "b", "c"}));

   // Opening and closing without a write is enough to empty the file.
   EXPECT_EQ(call(file, "openForWrite", "notes/lines.txt"), "1");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(prefsFile("notes/lines.txt")), "") << "writing truncates";

   EXPECT_EQ(call(file, "openForAppend", "fresh.txt"), "1") << "appending creates a missing file";
   call(file, "writeLine", "new");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(prefsFile("fresh.txt")), "new\r\n");
}

TEST_F(FileObjectTest, AbsoluteAndRelativeNamesStayInsideThePreferencePath)
{
   FileObject* file = add(new FileObject);
   std::string outside = folder / "game/absolute.txt";
   EXPECT_EQ(call(file, "openForWrite", outside.c_str()), "1");
   call(file, "writeLine", "kept in");
   call(file, "close");
   EXPECT_FALSE(std::filesystem::exists(outside));
   // The whole absolute path is hung below the preference path, so the file lands in a deep folder
   // there and the place it names stays untouched.
   EXPECT_EQ(TempFolder::readFile(prefsFile(outside)), "kept in\r\n");

   Capture capture;
   // The names climb out at the start, climb out after going down one folder, and start from the
   // home folder. In "a/../../escape.txt" the first ".." only cancels "a" and the second one
   // leaves.
   for (const char* name : {"../escape.txt", "a/../../escape.txt", "~/escape.txt"})
   {
      EXPECT_EQ(call(file, "openForWrite", name), "0") << name;
      EXPECT_EQ(call(file, "openForAppend", name), "0") << name;
   }
   EXPECT_TRUE(capture.contains("getPrefsPath - Filename (../escape.txt) cannot be relative."));
   // This is where "../escape.txt" would land if it were simply joined to the preference path.
   EXPECT_FALSE(std::filesystem::exists(folder / "userData/Pellmoor/escape.txt"));
}

TEST_F(FileObjectTest, WritingWithNothingOpenDoesNothing)
{
   FileObject* file = add(new FileObject);
   // No file has been opened, so the line has nowhere to go and the call must simply return.
   call(file, "writeLine", "lost");
   std::string path = folder.writeFile("game/read.txt", "r\n");
   gResourceManager->addPath(folder.path().c_str());
   ASSERT_EQ(call(file, "openForRead", path.c_str()), "1");
   // An object opened for reading holds no file to write to, so this line is dropped and the file
   // on disk keeps its bytes.
   call(file, "writeLine", "not written");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(path), "r\n");
}

TEST_F(FileObjectTest, WriteObjectWritesThePrependOrAnEmptyLineThenTheObject)
{
   FileObject* file = add(new FileObject);
   SimObject* target = add(new SimObject);
   target->assignName("WrittenObject");
   ASSERT_EQ(call(file, "openForWrite", "objects.cs"), "1");
   // The count of 3 covers the method, the object's name and the text to put in front. The next
   // call leaves that text out and gets an empty line instead.
   Con::executef(file, 3, "writeObject", "WrittenObject", "%saved = ");
   Con::executef(file, 2, "writeObject", "WrittenObject");
   Capture capture;
   Con::executef(file, 2, "writeObject", "NoSuchObject");
   EXPECT_TRUE(capture.contains("FileObject::writeObject - Invalid Object!"));
   call(file, "close");

   std::string text = TempFolder::readFile(prefsFile("objects.cs"));
   // rfind with position 0 can match only at the start, so this checks that the file begins with
   // the prepended text.
   ASSERT_EQ(text.rfind("%saved = new SimObject(\"WrittenObject\")", 0), 0u) << text;
   // The first object has "%saved = " right before its "new", so a line end followed by "new" can
   // match only the second object.
   size_t second = text.find("\r\nnew SimObject(\"WrittenObject\")", 1);
   EXPECT_NE(second, std::string::npos) << text;
}

// The size a text is read at comes from the file, so it is held to the whole-read limit.
TEST_F(FileObjectTest, ATextBeyondTheWholeReadLimitIsRefused)
{
   char bytes[16] = "0123456789abcde";
   // An empty limit means the default of 268435456 bytes, 256 MB. The limit itself is still
   // allowed: with "8", a size of 8 is read and 9 is refused. A null message marks the cases that
   // succeed.
   const struct
   {
      const char* limit;
      U32 size;
      bool read;
      const char* message;
   } cases[] = {
      {"", U32_MAX, false,
       "FileObject::readText - the file is 4294967295 bytes, more than $Pref::ResourceManager::maxWholeReadSize "
       "(268435456) lets be read at once; not read."},
      {"", WholeRead::DefaultLimit + 1, false, "(268435456) lets be read at once"},
      {"8", 9, false, "the file is 9 bytes, more than $Pref::ResourceManager::maxWholeReadSize (8)"},
      {"8", 8, true, nullptr},
      {"", 15, true, nullptr},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.size);
      Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", c.limit);
      FileObject file;
      // The stream holds 15 bytes, without the terminator. The refused sizes over the default
      // limit are far larger than that, so their message shows that the limit is checked before
      // the stream is read.
      MemStream stream(sizeof(bytes) - 1, bytes, true, false);
      Capture capture;
      EXPECT_EQ(file.readText(stream, c.size), c.read);
      if (c.message)
         EXPECT_TRUE(capture.contains(c.message)) << capture.all();
      else
         EXPECT_EQ(file.readLine(), std::string(bytes, c.size));
   }
   // The variable is global to the console, so it is cleared again and later code gets the default
   // limit.
   Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", "");
   FileObject file;
   MemStream stream(1, bytes, true, false);
   // Two bytes are asked of a stream that holds one. The size is within the limit, so the failure
   // comes from the read, and nothing of the partial text may remain.
   EXPECT_FALSE(file.readText(stream, 2)) << "a short stream";
   EXPECT_TRUE(file.isEOF());
}

// A zip member of a few kilobytes that inflates to far more than the limit (a 1 MB member of a
// gigabyte took 4 s and 2 GB to open and read its one line): refused from its declared size,
// before anything is inflated, while a member within the limit reads as before.
TEST_F(FileObjectTest, AZipMemberBeyondTheWholeReadLimitIsNotInflated)
{
   // 32 MB of one letter packs down to less than 64 KB, which the size check below makes sure of,
   // and is 32 times the limit of 1048576 bytes set for this test.
   const std::string bomb(32u << 20, 'x');
   const std::string archive = makeZip(folder, "game/pack.zip", {{"bomb.txt", bomb}, {"fine.txt", "fine\n"}}, {"-9"});
   ASSERT_NE(archive, "");
   ASSERT_LT(std::filesystem::file_size(archive), 64u << 10);
   gResourceManager->addPath((folder / "game").c_str());
   Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", "1048576");
   // The archive appears as a folder named after it without its extension, so members of pack.zip
   // are found under "pack".
   const std::string bombPath = folder / "game/pack/bomb.txt";
   FileObject* file = add(new FileObject);
   {
      Capture capture;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(call(file, "openForRead", bombPath.c_str()), "0");
      // The time limit is stretched for instrumented builds, which run slower. A refusal from the
      // declared size stays far below it.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 * InstrumentedSlowdown));
      EXPECT_TRUE(capture.contains("FileObject::readText - the file is 33554432 bytes, more than "
                                   "$Pref::ResourceManager::maxWholeReadSize (1048576)"))
         << capture.all();
      EXPECT_TRUE(call(file, "readLine").empty()) << "nothing is open to read";
   }
   // Far below the 32 MB the member inflates to; the archive's reading frees what it takes, which
   // the sanitizer build's quarantine holds back (it peaks near 4.5 MB there, 2 MB elsewhere).
   EXPECT_PEAK_MEMORY_WITHIN(peakMemory::FreedMemoryIsReused ? 4u << 20 : 8u << 20, [&] {
      // The results are not looked at here because the refusal was checked above; this run only
      // measures memory. The object is created inside the block so that what it takes is measured
      // too.
      FileObject inChild;
      inChild.readEntireFile(bombPath.c_str());
      inChild.readLine();
   });
   // A small member of the same archive still opens, so the refusal concerns the member's size and
   // not the archive.
   EXPECT_EQ(call(file, "openForRead", (folder / "game/pack/fine.txt").c_str()), "1");
   EXPECT_EQ(readAll(file), (std::vector<std::string>{"fine"}));
   Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", "");
}

// A symbolic link in the game's folder to a file outside it is not read, found by the scan or
// looked for afresh; a link that stays inside reads as its target.
TEST_F(FileObjectTest, ALinkOutOfTheGameFolderIsNotRead)
{
   // A second temporary folder, so the link's target lies outside the folder the resource manager
   // is given.
   TempFolder elsewhere;
   elsewhere.writeFile("secret.txt", "secret\n");
   folder.writeFile("game/real.txt", "real\n");
   std::filesystem::create_symlink(elsewhere / "secret.txt", folder / "game/secret.txt");
   // A relative target is resolved from the link's own folder, so this one points to
   // game/real.txt.
   std::filesystem::create_symlink("real.txt", folder / "game/alias.txt");
   FileObject* file = add(new FileObject);
   Capture capture;
   // The folder has not been added again yet, so this open has to look for the file itself. After
   // addPath the same link is tried through the scan, so both ways of finding it are covered.
   EXPECT_EQ(call(file, "enhancedOpenForRead", (folder / "game/secret.txt").c_str()), "0");
   gResourceManager->addPath(folder.path().c_str());
   EXPECT_EQ(call(file, "openForRead", (folder / "game/secret.txt").c_str()), "0");
   // The message names the link and its target, which tells a refused link from a file that is
   // merely missing.
   EXPECT_TRUE(capture.contains("secret.txt is a symbolic link to " + elsewhere.path() + "/secret.txt")) << capture.all();
   EXPECT_EQ(call(file, "openForRead", (folder / "game/alias.txt").c_str()), "1");
   EXPECT_EQ(readAll(file), (std::vector<std::string>{"real"}));
}
