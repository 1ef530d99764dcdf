// Tests of ConsoleLogger: levels, attaching and detaching, appending, several loggers, the
// creation arguments, and the refusal of files that cannot be written.
#include <gtest/gtest.h>

#include <string>

#include "console/library/consoleLogger.h"
#include "support/consoleTestSupport.h"
#include "core/resManager.h"
#include "support/objectModel.h"
#include "support/simStart.h"
#include "support/tempFolder.h"

namespace
{
// Members are destroyed in reverse order of declaration, so mObjects goes first, while the folder
// and the simulation still exist. TearDown runs before any of them is destroyed.
class ConsoleLoggers : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The resource manager is global and TearDown leaves it in place, so it is created only when
      // no earlier test has done so.
      if (!gResourceManager)
         ResourceManager::create();
      // A logger opens files only below the writable paths, so without this call the attach in
      // attached() would be refused.
      gResourceManager->setWritablePaths(mFolder.path().c_str());
   }
   void TearDown() override { gResourceManager->setWritablePaths(""); }

   // A logger on a file of the temporary folder, attached.
   ConsoleLogger* attached(const char* name, S32 level = 0, bool append = false)
   {
      ConsoleLogger* logger = new ConsoleLogger;
      std::string path = mFolder / name;
      logger->setFilename(path.c_str());
      logger->setLevel(level);
      logger->setAppend(append);
      // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
      // returns a value. After a failure the test goes on with an unattached logger.
      EXPECT_TRUE(logger->attach());
      return mObjects.add(logger);
   }

   // Several tests read the file while its logger is still attached, so a printed line must have
   // reached the file by the time the print call returns.
   std::string contents(const char* name) { return ConsoleTest::readFile(mFolder / name); }

   // One line for each of the levels 0, 1 and 2, in that order; the expected texts in
   // LevelsSelectTheLinesCopied depend on both the wording and the order.
   static void printThree()
   {
      Con::printf("plain line");
      Con::warnf("warning line");
      Con::errorf("error line");
   }

   SimStarted mSim;
   TempFolder mFolder;
   ObjectModel::Objects mObjects;
};
} // namespace

TEST_F(ConsoleLoggers, LevelsSelectTheLinesCopied)
{
   struct Case
   {
      S32 level;
      const char* expected;
   };
   // A level is the lowest one copied: level 1 drops the plain line and keeps the warning and the
   // error. Each copied line ends in a carriage return and a line feed.
   const Case cases[] = {
      {0, "plain line\r\nwarning line\r\nerror line\r\n"},
      {1, "warning line\r\nerror line\r\n"},
      {2, "error line\r\n"},
   };
   for (const Case& c : cases)
   {
      // Each level gets a file of its own, such as level1.log, so no case sees the lines of
      // another.
      std::string name = "level" + std::to_string(c.level) + ".log";
      ConsoleLogger* logger = attached(name.c_str(), c.level);
      printThree();
      EXPECT_TRUE(logger->detach());
      // An error passes every level in the table, so if this line is missing from the file, the
      // detach kept it out and not the level.
      Con::errorf("after detach");
      EXPECT_EQ(contents(name.c_str()), c.expected) << c.level;
   }
}

TEST_F(ConsoleLoggers, LevelFieldTakesItsNames)
{
   ConsoleLogger* logger = mObjects.add(new ConsoleLogger);
   StringTableEntry level = StringTable::insert("level");
   logger->setDataField(level, nullptr, "warning");
   EXPECT_STREQ(logger->getDataField(level, nullptr), "warning");
   logger->setDataField(level, nullptr, "error");
   EXPECT_STREQ(logger->getDataField(level, nullptr), "error");
   const AbstractClassRep::FieldList& fields = logger->getFieldList();
   // The "Logging" group with its one field follows the fields of SimObject.
   ASSERT_GE(fields.size(), 3u);
   // The group takes three entries, its start, the field and its end, so the field is second from
   // last: index 8 in a list of 10. The size check above keeps the index within the list.
   EXPECT_EQ(fields[fields.size() - 2].fieldName, level);
   EXPECT_EQ(fields[fields.size() - 2].type, TypeEnum);
}

TEST_F(ConsoleLoggers, TwoLoggersReceiveEachLineInAttachOrder)
{
   attached("one.log");
   // Level 1 makes the two files differ: the plain line reaches only one.log, while the warning
   // reaches both.
   attached("two.log", 1);
   Con::printf("shared plain");
   Con::warnf("shared warning");
   EXPECT_EQ(contents("one.log"), "shared plain\r\nshared warning\r\n");
   EXPECT_EQ(contents("two.log"), "shared warning\r\n");
}

TEST_F(ConsoleLoggers, AttachAndDetachTwice)
{
   ConsoleLogger* logger = attached("twice.log");
   // A second attach is refused but leaves the logger attached, as the successful detach below
   // shows.
   EXPECT_FALSE(logger->attach());
   Con::printf("first");
   EXPECT_TRUE(logger->detach());
   EXPECT_FALSE(logger->detach());
   // Called through the console, the method returns its false as the text "0".
   EXPECT_STREQ(ObjectModel::call(logger, "detach"), "0");

   // Attached again, the file is written anew.
   EXPECT_STREQ(ObjectModel::call(logger, "attach"), "1");
   Con::printf("second");
   // The logger does not append, so the second attach emptied the file and "first" is gone.
   EXPECT_EQ(contents("twice.log"), "second\r\n");
}

TEST_F(ConsoleLoggers, AppendKeepsWhatTheFileHeld)
{
   // The old text has to be there before the attach, which opens the file. It ends in a line break
   // because appending adds no separator of its own.
   mFolder.writeFile("append.log", "old\r\n");
   attached("append.log", 0, true);
   Con::printf("new");
   EXPECT_EQ(contents("append.log"), "old\r\nnew\r\n");
}

TEST_F(ConsoleLoggers, CreationArguments)
{
   std::string path = mFolder / "created.log";
   mFolder.writeFile("created.log", "kept\r\n");
   struct Case
   {
      std::vector<const char*> argv;
      bool accepted;
      const char* expected;
   };
   // Without arguments the logger is refused and the file stays untouched. A path alone overwrites
   // "kept", and "true" as second argument keeps it and adds the new line after it.
   const Case cases[] = {
      {{}, false, "kept\r\n"},
      {{path.c_str(), "true"}, true, "kept\r\nline\r\n"},
      {{path.c_str()}, true, "line\r\n"},
      // The append flag counts only as the second of exactly two arguments.
      {{path.c_str(), "1", "extra"}, true, "line\r\n"},
   };
   for (const Case& c : cases)
   {
      // This logger is not handed to mObjects, because the loop deletes it itself.
      ConsoleLogger* logger = new ConsoleLogger;
      EXPECT_EQ(logger->processArguments(S32(c.argv.size()), const_cast<const char**>(c.argv.data())), c.accepted);
      EXPECT_EQ(logger->isAttached(), c.accepted);
      Con::printf("line");
      // Deleting the logger ends its hold on the file before the contents are compared, and keeps
      // it from receiving the line of the next case.
      delete logger;
      EXPECT_EQ(contents("created.log"), c.expected);
      // Puts the starting text back, so that each case begins with "kept" whatever the previous
      // one wrote.
      mFolder.writeFile("created.log", "kept\r\n");
   }
}

TEST_F(ConsoleLoggers, FailuresToAttach)
{
   // The capture has to exist before the first attach, since the error messages are checked as
   // well as the return values.
   ConsoleTest::Capture capture;
   ConsoleLogger* unnamed = mObjects.add(new ConsoleLogger);
   EXPECT_FALSE(unnamed->attach());
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "ConsoleLogger failed to attach: no filename supplied."));

   // Outside the writable paths nothing is opened, and the attach says so.
   ConsoleLogger* outside = mObjects.add(new ConsoleLogger);
   outside->setFilename("/proc/quorrelLoggerTest.log");
   EXPECT_FALSE(outside->attach());
   EXPECT_FALSE(outside->isAttached());
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "ConsoleLogger failed to attach: cannot open /proc/quorrelLoggerTest.log for writing."));

   // A writable folder, but a name that is a folder: the open itself fails.
   ConsoleLogger* folder = mObjects.add(new ConsoleLogger);
   // Writing a file inside sub.dir makes sub.dir a folder, so the logger is then given a folder's
   // path as its file name.
   mFolder.writeFile("sub.dir/inner.txt", "");
   std::string path = mFolder / "sub.dir";
   folder->setFilename(path.c_str());
   EXPECT_FALSE(folder->attach());

   // A name too long for a path is refused whole rather than cut to another file's name.
   ConsoleLogger* longName = mObjects.add(new ConsoleLogger);
   // The folder is writable and the name holds no other fault, so only the length, over 2000
   // characters, can cause the refusal.
   std::string tooLong = mFolder.path() + "/" + std::string(2000, 'x') + ".log";
   longName->setFilename(tooLong.c_str());
   EXPECT_FALSE(longName->attach());
   EXPECT_FALSE(longName->isAttached());
}

TEST_F(ConsoleLoggers, RelativeNamesAreInTheWorkingFolder)
{
   ConsoleTest::TempWorkingFolder working;
   // Replaces the writable path set by SetUp, because the relative name resolves into the working
   // folder and not into mFolder.
   gResourceManager->setWritablePaths(working.path().c_str());
   ConsoleLogger* logger = mObjects.add(new ConsoleLogger);
   logger->setFilename("relative.log");
   ASSERT_TRUE(logger->attach());
   Con::printf("here");
   EXPECT_EQ(ConsoleTest::readFile(working.path() + "/relative.log"), "here\r\n");
   // The working folder is a local and goes before mObjects does, so the logger lets go of its
   // file here.
   logger->detach();
}

TEST_F(ConsoleLoggers, DeletingAnAttachedLoggerDetachesIt)
{
   ConsoleLogger* logger = attached("deleted.log");
   Con::printf("before");
   // There is no detach call before this, so the deletion itself must stop the copying; otherwise
   // "after" would show up in the file.
   logger->deleteObject();
   Con::printf("after");
   EXPECT_EQ(contents("deleted.log"), "before\r\n");
}
