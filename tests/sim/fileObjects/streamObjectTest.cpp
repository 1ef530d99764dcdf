// Tests of StreamObject and FileStreamObject: the wrapped stream's operations from script,
// the answers with nothing wrapped, the open modes and the writable-path test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "sim/fileObjects/fileAccessTestSupport.h"
#include "core/memStream.h"
#include "sim/fileObjects/streamObject.h"

using ResourceTest::Capture;

namespace
{
// Calls StreamObject and FileStreamObject through the console, as a script would: the call helper
// passes a method name and up to two string arguments to Con::executef, and the tests compare the
// strings that come back. Some tests wrap a MemStream over a local buffer, so positions and bytes
// can be worked out by hand. Others open files below the fixture's folder and read them back from
// disk after close. Steps within a test depend on their order, because reads and writes move one
// shared stream position.
class StreamObjectTest : public FileAccessTest
{
protected:
   // The count passed to executef covers the method name and its arguments: 3 with b, 2 with a
   // alone, 1 with neither. Pass b only together with a, since the b branch forwards both.
   static std::string call(SimObject* object, const char* method, const char* a = nullptr, const char* b = nullptr)
   {
      if (b)
         return Con::executef(object, 3, method, a, b);
      return a ? Con::executef(object, 2, method, a) : Con::executef(object, 1, method);
   }
};
} // namespace

TEST_F(StreamObjectTest, ScriptsCannotMakeOneWithoutAStream)
{
   Capture capture;
   StreamObject* bare = new StreamObject;
   EXPECT_FALSE(bare->registerObject());
   EXPECT_TRUE(capture.contains("StreamObject::onAdd - StreamObject can not be instantiated from script."));
   // The refused object was never registered, so plain delete frees it instead of deleteObject.
   delete bare;
}

TEST_F(StreamObjectTest, NothingWrappedGivesNeutralAnswers)
{
   char byte = 0;
   MemStream stream(1, &byte);
   StreamObject* object = add(new StreamObject(&stream));
   ASSERT_NE(object, nullptr);
   // Registration needs a stream, so the object gets one first and loses it here. The one-byte
   // buffer then shows whether a later write still reaches the old stream.
   object->setStream(nullptr);
   EXPECT_EQ(call(object, "getStatus"), "");
   EXPECT_EQ(call(object, "isEOS"), "1");
   EXPECT_EQ(call(object, "isEOF"), "1");
   EXPECT_EQ(call(object, "getPosition"), "0");
   EXPECT_EQ(call(object, "setPosition", "0"), "0");
   EXPECT_EQ(call(object, "getStreamSize"), "0");
   EXPECT_EQ(call(object, "readLine"), "");
   EXPECT_EQ(call(object, "readString"), "");
   EXPECT_EQ(call(object, "readSTString"), "");
   EXPECT_EQ(call(object, "readLongString", "10"), "");
   call(object, "writeLine", "x");
   call(object, "writeString", "x");
   call(object, "writeLongString", "5", "x");
   EXPECT_EQ(byte, 0);
}

TEST_F(StreamObjectTest, WrappedStreamOperations)
{
   char buffer[300] = {};
   MemStream stream(sizeof(buffer), buffer);
   StreamObject* object = add(new StreamObject(&stream));
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(call(object, "getStatus"), "Ok");
   call(object, "writeLine", "line one");
   call(object, "writeString", "short", "3");
   call(object, "writeString", "whole");
   call(object, "writeLongString", "4", "long text");
   call(object, "writeString", "Case Kept");
   // The terms follow the writes: 8 characters plus CR LF, a length byte plus "sho", a length byte
   // plus "whole", a four-byte length plus "long", and a length byte plus "Case Kept", 38 bytes in
   // all.
   EXPECT_EQ(call(object, "getPosition"), std::to_string(10 + 4 + 6 + 8 + 10));
   EXPECT_EQ(call(object, "getStreamSize"), "300");

   // The reads below must follow the order of the writes, since each one starts where the previous
   // one stopped.
   EXPECT_EQ(call(object, "setPosition", "0"), "1");
   EXPECT_EQ(call(object, "readLine"), "line one");
   EXPECT_EQ(call(object, "readString"), "sho");
   EXPECT_EQ(call(object, "readString"), "whole");
   // The argument is only an upper limit. The stored length of 4 decides how much is read, so a
   // huge limit does no harm.
   EXPECT_EQ(call(object, "readLongString", "2000000000"), "long");
   EXPECT_EQ(call(object, "readSTString", "true"), "Case Kept");
   EXPECT_EQ(call(object, "isEOS"), "0");

   // Position 300 equals the size, one past the last byte, and is still accepted. The read there
   // finds nothing and the status is then EOS.
   EXPECT_EQ(call(object, "setPosition", "300"), "1");
   EXPECT_EQ(call(object, "readString"), "");
   EXPECT_EQ(call(object, "getStatus"), "EOS");
   EXPECT_EQ(call(object, "isEOF"), "1");
   EXPECT_EQ(call(object, "readLongString", "-1"), "");
}

TEST_F(StreamObjectTest, LongLinesAreCutAt255Characters)
{
   std::string text(300, 'y');
   text += "\n";
   MemStream stream(U32(text.size()), text.data(), true, false);
   StreamObject* object = add(new StreamObject(&stream));
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(call(object, "readLine"), std::string(255, 'y'));
   // The cut loses nothing: the second read goes on at character 256 and returns the remaining 45
   // up to the newline.
   EXPECT_EQ(call(object, "readLine"), std::string(45, 'y'));
}

TEST_F(StreamObjectTest, FileStreamObjectModes)
{
   FileStreamObject* file = add(new FileStreamObject);
   ASSERT_NE(file, nullptr) << "registers like any object";
   folder.makeFolder("out");
   std::string path = folder / "out/data.bin";

   Capture capture;
   // "Append" is not one of the four mode names, so the open fails instead of falling back to
   // another mode.
   EXPECT_EQ(call(file, "open", path.c_str(), "Append"), "0");
   EXPECT_TRUE(capture.contains("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend."));

   EXPECT_EQ(call(file, "open", path.c_str(), "wRiTe"), "1");
   call(file, "writeLine", "first");
   call(file, "close");
   EXPECT_EQ(call(file, "getStatus"), "") << "closing wraps nothing";
   EXPECT_EQ(call(file, "open", path.c_str(), "WRITEAPPEND"), "1");
   call(file, "writeLine", "second");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(path), "first\r\nsecond\r\n");

   EXPECT_EQ(call(file, "open", path.c_str(), "readwrite"), "1");
   EXPECT_EQ(call(file, "readLine"), "first");
   // Reading "first" and its CR LF leaves the position at 7. The 8 bytes written there cover
   // "second" and its line end exactly, which also shows that ReadWrite does not truncate the
   // file.
   call(file, "writeLine", "SECOND");
   call(file, "close");
   EXPECT_EQ(TempFolder::readFile(path), "first\r\nSECOND\r\n");

   EXPECT_EQ(call(file, "open", path.c_str(), "Read"), "1");
   EXPECT_EQ(call(file, "readLine"), "first");
}

TEST_F(StreamObjectTest, WritingModesNeedAWritablePath)
{
   FileStreamObject* file = add(new FileStreamObject);
   std::string outside = folder.writeFile("game/keep.txt", "original");
   for (const char* mode : {"Write", "ReadWrite", "WriteAppend"})
   {
      // A new capture for each mode keeps the message of one pass from satisfying the check of the
      // next.
      Capture capture;
      EXPECT_EQ(call(file, "open", outside.c_str(), mode), "0") << mode;
      EXPECT_TRUE(capture.contains("FileStreamObject::open: " + outside + " is not a writable path.")) << mode;
   }
   // The refusal has to come before the file is opened for writing, or its content would already
   // be truncated.
   EXPECT_EQ(TempFolder::readFile(outside), "original");
   EXPECT_FALSE(std::filesystem::exists(folder / "game/new.txt"));
   EXPECT_EQ(call(file, "open", (folder / "game/new.txt").c_str(), "Write"), "0");
   EXPECT_FALSE(std::filesystem::exists(folder / "game/new.txt"));

   EXPECT_EQ(call(file, "open", outside.c_str(), "Read"), "1") << "reading needs no writable path";
   EXPECT_EQ(call(file, "readLine"), "original");
}

TEST_F(StreamObjectTest, CopyFromCopiesTheRestOfAnotherStream)
{
   std::string source = folder.writeFile("game/source.txt", "head|tail");
   FileStreamObject* from = add(new FileStreamObject);
   FileStreamObject* to = add(new FileStreamObject);
   folder.makeFolder("out");
   ASSERT_EQ(call(from, "open", source.c_str(), "Read"), "1");
   ASSERT_EQ(call(to, "open", (folder / "out/copy.txt").c_str(), "Write"), "1");
   // Position 5 skips "head|", so copyFrom starts at the source's current position and copies only
   // "tail".
   call(from, "setPosition", "5");
   EXPECT_EQ(call(to, "copyFrom", from->getIdString()), "1");
   EXPECT_EQ(call(to, "copyFrom", "NoSuchStream"), "0");
   call(to, "close");
   EXPECT_EQ(TempFolder::readFile(folder / "out/copy.txt"), "tail");
   EXPECT_EQ(call(to, "copyFrom", from->getIdString()), "0") << "nothing wrapped";
}
