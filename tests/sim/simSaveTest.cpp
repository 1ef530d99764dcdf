// Tests of saving objects: the script text writer with its escapes and markers, save and
// saveToFile with the writable-path test and the temporary file, and the binary object
// stream with saveObject, loadObject and restoring sets with members.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/compiler/ast.h"
#include "console/compiler/compileSession.h"
#include "console/consoleNamespace.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/parser.h"
#include "console/compiler/scanner.h"
#include "sim/simBase.h"
#include "support/simFieldsTestClass.h"
#include "sim/simSet.h"
#include "support/simTestSupport.h"
#include "support/tempFolder.h"
#include "core/memStream.h"
#include "core/resManager.h"

using namespace ConsoleTest;
using namespace SimTest;

namespace
{
// Field and namespace calls in these tests take a StringTableEntry rather than a plain string, so
// each literal goes through the string table first.
StringTableEntry name(const char* text)
{
   return StringTable::insert(text);
}

// Writes an object into a text as write does.
std::string written(SimObject* object, U32 flags = 0)
{
   // The buffer is fixed at 65536 bytes and does not grow, so the text of the object and its
   // members has to fit in it.
   std::vector<char> buffer(1 << 16);
   MemStream stream(U32(buffer.size()), buffer.data());
   object->write(stream, 0, flags);
   // The stream position is the number of bytes written. Building the string from it leaves out
   // the untouched zeros in the rest of the buffer.
   return std::string(buffer.data(), stream.getPosition());
}

// The names and values of the field assignments in the first object block of a script text,
// as the script parser reads them (escapes collapsed), with the object name first.
std::vector<std::pair<std::string, std::string>> parsedFields(const std::string& text)
{
   std::vector<std::pair<std::string, std::string>> fields;
   CompileSession session;
   // The scanner is given a pointer into the caller's string, so that string has to stay alive
   // until the parse below has ended.
   Scanner::setScanBuffer(text.c_str(), "saved.cs");
   Scanner::restart();
   EXPECT_EQ(Parser::parse(), Parser::Success);
   // Only top-level statements are walked, and the break ends the search at the first object
   // block. Blocks nested inside it are not reported.
   for (StmtNode* walk = Parser::getRootList(); walk; walk = walk->next)
      if (auto* object = dynamic_cast<ObjectDeclNode*>(walk))
      {
         auto* objectName = dynamic_cast<StrConstNode*>(object->objectNameExpr);
         // A name expression that is not a string constant, or is absent, gives an empty name. The
         // "(name)" entry is therefore present whenever a block was found, and the fields start at
         // index 1.
         fields.emplace_back("(name)", objectName ? objectName->str : "");
         for (StmtNode* slot = object->slotDecls; slot; slot = slot->next)
         {
            // The static_cast relies on the slot list holding nothing but SlotAssignNode; a
            // different node type there would be misread without any failure.
            auto* assign = static_cast<SlotAssignNode*>(slot);
            auto* value = dynamic_cast<StrConstNode*>(assign->valueExpr);
            fields.emplace_back(assign->slotName, value ? value->str : "(not a string)");
         }
         break;
      }
   return fields;
}

// Fixture shared by the text, file and binary tests. It makes a fresh temporary folder the only
// writable path for the length of one test, and objects keeps track of what the test creates.
class SimSaving : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startObjectModel();
      // The resource manager is global and TearDown leaves it in place, so a later test in the
      // same process finds it already made and only changes its paths.
      if (!gResourceManager)
         ResourceManager::create();
      gResourceManager->setWritablePaths(mFolder.path().c_str());
   }
   // The writable path is cleared while mFolder still exists, so the global manager does not go on
   // naming this test's folder.
   void TearDown() override { gResourceManager->setWritablePaths(""); }

   std::string path(const char* file) const { return mFolder.path() + "/" + file; }

   static std::string call(SimObject* object, std::vector<const char*> args)
   {
      // Builds the argument layout of a script method call: the method name, an empty slot for the
      // object, then the real arguments. {"saveToFile", file} becomes {"saveToFile", "", file}
      // with a count of 3. args must hold at least the method name, since args[0] is read
      // unchecked.
      std::vector<const char*> argv = {args[0], ""};
      argv.insert(argv.end(), args.begin() + 1, args.end());
      return Con::execute(object, S32(argv.size()), argv.data());
   }

   // Members are destroyed in reverse order of declaration, so objects goes first and the folder
   // outlives it.
   TempWorkingFolder mFolder;
   Objects objects;
};
} // namespace

// ---- Script text -----------------------------------------------------------------------------

TEST_F(SimSaving, WriteGivesNestedNewBlocks)
{
   SimGroup* group = objects.add(new SimGroup, "SaveTestGroup");
   SimFieldsTestObject* member = objects.add(new SimFieldsTestObject);
   group->addObject(member);
   member->count = 7;
   member->numbers[2] = 5;
   // zed is set before Apple on purpose: the expected text lists Apple first, which shows that
   // dynamic fields are sorted by name and not written in the order they were set.
   member->setDataField(name("zed"), nullptr, "last");
   member->setDataField(name("Apple"), nullptr, "first");
   // A dynamic field named like a static one can only exist with static access off.
   member->setModStaticFields(false);
   // The value "shadow" must not show up in the text. A second count line would overwrite the
   // static value 7 when the script is read back.
   member->setDataField(name("count"), nullptr, "shadow");
   member->setModStaticFields(true);

   // Static fields are indented one step (three spaces) inside their block and dynamic ones two
   // further steps. Setting numbers[2] alone still gives lines for all four elements, and every
   // line ends in \r\n.
   EXPECT_EQ(written(group), "new SimGroup(\"SaveTestGroup\") {\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "\r\n"
                             "   new SimFieldsTestObject() {\r\n"
                             "      canSaveDynamicFields = \"1\";\r\n"
                             "      count = \"7\";\r\n"
                             "      numbers[0] = \"0\";\r\n"
                             "      numbers[1] = \"0\";\r\n"
                             "      numbers[2] = \"5\";\r\n"
                             "      numbers[3] = \"0\";\r\n"
                             "      limited = \"0\";\r\n"
                             "         Apple = \"first\";\r\n"
                             "         zed = \"last\";\r\n"
                             "   };\r\n"
                             "};\r\n");
}

TEST_F(SimSaving, FieldsHoldingNumbersAreWrittenAsTheirText)
{
   SimObject* object = objects.add(new SimObject, "SaveTestNumbers");
   // The lowest 32-bit value is spelled as a subtraction because 2147483648 does not fit an int,
   // so negating that literal would not be an int expression.
   object->setDataFieldInteger(name("low"), -2147483647 - 1);
   object->setDataFieldInteger(name("zero"), 0);
   EXPECT_EQ(written(object), "new SimObject(\"SaveTestNumbers\") {\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "      low = \"-2147483648\";\r\n"
                              "      zero = \"0\";\r\n"
                              "};\r\n");
}

TEST_F(SimSaving, SelectedOnlyWritesSkipUnselectedObjectsButVisitSetMembers)
{
   SimSet* set = objects.add(new SimSet);
   SimObject* chosen = objects.add(new SimObject, "SaveTestChosen");
   SimObject* skipped = objects.add(new SimObject, "SaveTestSkipped");
   set->addObject(chosen);
   set->addObject(skipped);
   chosen->setSelected(true);
   // The set itself is not selected, so it gives no block of its own, yet its members are still
   // visited. The chosen member is written at the outer level without indentation.
   EXPECT_EQ(written(set, SimObject::SelectedOnly), "new SimObject(\"SaveTestChosen\") {\r\n"
                                                    "   canSaveDynamicFields = \"1\";\r\n"
                                                    "};\r\n");
}

TEST_F(SimSaving, ValuesAndNamesWithQuotesBackslashesAndControlBytesReadBack)
{
   // The space after \x01 matters: a hex escape takes in every hex digit that follows, so a letter
   // such as "a" directly behind it would become part of the number.
   const std::string tricky = std::string("say \"hi\" \\ back\x01 and\ttab\nline");
   // The name ends in a backslash. Written without an escape, it would swallow the closing quote
   // of the name in the script text.
   const std::string trickyName = "Odd \"Name\"\\";
   SimObject* object = objects.add(new SimObject, trickyName.c_str());
   object->setDataField(name("quote"), nullptr, tricky.c_str());
   object->setInternalName(tricky.c_str());

   std::vector<std::pair<std::string, std::string>> fields = parsedFields(written(object));
   // Four entries: the name, canSaveDynamicFields, internalName and the dynamic field quote. The
   // static fields come before the dynamic one.
   ASSERT_EQ(fields.size(), 4u);
   EXPECT_EQ(fields[0], std::make_pair(std::string("(name)"), trickyName));
   EXPECT_EQ(fields[1], std::make_pair(std::string("canSaveDynamicFields"), std::string("1")));
   EXPECT_EQ(fields[2], std::make_pair(std::string("internalName"), tricky));
   EXPECT_EQ(fields[3], std::make_pair(std::string("quote"), tricky));
}

TEST_F(SimSaving, DynamicFieldsWithInvalidNamesAreReportedNotWritten)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("good_name1"), nullptr, "kept");
   // A field name stands unquoted in the script, so this one written as it is would end the
   // assignment early and leave evil() to be read as a statement.
   object->setDataField(name("bad name\"; evil(); //"), nullptr, "dropped");
   object->setDataField(name("9lives"), nullptr, "dropped");
   // The capture starts after the fields are set, so the two messages counted below come from the
   // write, one for each refused name.
   Capture capture;
   std::string text = written(object);
   EXPECT_NE(text.find("good_name1 = \"kept\";"), std::string::npos);
   EXPECT_EQ(text.find("dropped"), std::string::npos);
   EXPECT_EQ(capture.messages.size(), 2u);
}

TEST_F(SimSaving, CanSaveDynamicFieldsOffLeavesThemOut)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("someField"), nullptr, "x");
   // The switch is itself a static field, so it is still written, with "0", while someField is
   // left out.
   object->setDataField(name("canSaveDynamicFields"), nullptr, "0");
   EXPECT_EQ(written(object), "new SimObject() {\r\n"
                              "   canSaveDynamicFields = \"0\";\r\n"
                              "};\r\n");
}

TEST_F(SimSaving, FileNamesAreWrittenInTheirShortForm)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   std::string full = path("art/ship.png");
   object->setDataField(name("file"), nullptr, full.c_str());
   // The object keeps the full path in memory; the shortening happens only in the written text.
   EXPECT_STREQ(object->file, full.c_str());
   EXPECT_NE(written(object).find("   file = \"art/ship.png\";\r\n"), std::string::npos) << written(object);
}

// ---- Files -----------------------------------------------------------------------------------

TEST_F(SimSaving, SavingTwiceKeepsOneMarkerBlockAndTheHandWrittenLines)
{
   std::string file = path("objects.cs");
   writeFile(file, "// hand-written before\n$value = 1;\n");
   SimObject* object = objects.add(new SimObject, "SaveTestTwice");
   ASSERT_TRUE(object->save(file.c_str()));
   // Adds a line behind the end marker, so the second save has to replace a block that has text on
   // both sides of it.
   writeFile(file, readFile(file) + "// hand-written after\r\n");
   object->setDataField(name("changed"), nullptr, "yes");
   ASSERT_TRUE(object->save(file.c_str()));

   // The second save replaces the first block in place, now with the changed field. The lines
   // outside the markers survive, but those first written with \n come back with \r\n.
   EXPECT_EQ(readFile(file), "// hand-written before\r\n"
                             "$value = 1;\r\n"
                             "//--- OBJECT WRITE BEGIN ---\r\n"
                             "new SimObject(\"SaveTestTwice\") {\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "      changed = \"yes\";\r\n"
                             "};\r\n"
                             "//--- OBJECT WRITE END ---\r\n"
                             "// hand-written after\r\n");
   // No temporary file may stay beside the target after a successful save.
   EXPECT_TRUE(TempFolder::filesBeside(file).empty());
   // $DocRoot and $ModRoot are set only while the object is written.
   EXPECT_STREQ(Con::getVariable("$DocRoot"), "");
   EXPECT_STREQ(Con::getVariable("$ModRoot"), "");
}

TEST_F(SimSaving, ARefusedPathLeavesTheFileUntouched)
{
   // This file lies directly in the system's temporary directory, not in the test's own folder, so
   // it is outside the writable path. For the same reason it is removed by hand below.
   std::string outside = (std::filesystem::temp_directory_path() / "simSaveTestOutside.cs").string();
   writeFile(outside, "old contents\n");
   SimObject* object = objects.add(new SimObject);
   Capture capture;
   EXPECT_FALSE(object->save(outside.c_str()));
   EXPECT_EQ(readFile(outside), "old contents\n");
   // Scripts are held to the writable paths in saveToFile as well.
   EXPECT_EQ(call(object, {"saveToFile", outside.c_str()}), "0");
   EXPECT_EQ(readFile(outside), "old contents\n");
   EXPECT_EQ(call(object, {"saveToFile", ""}), "0");
   std::filesystem::remove(outside);

   // Engine callers of saveToFile write where they are told.
   std::string inside = path("tool.cs");
   // The same script call goes through once the path lies in the folder that SetUp made writable.
   EXPECT_EQ(call(object, {"saveToFile", inside.c_str()}), "1");
   EXPECT_NE(readFile(inside).find("//--- OBJECT WRITE BEGIN ---"), std::string::npos);
}

TEST_F(SimSaving, SaveObjectAndLoadObjectRoundTripThroughAFile)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject, "SaveTestFiled");
   object->count = 11;
   std::string file = path("object.bin");
   // The count given to executef includes the function name: saveObject, the object name and the
   // file make 3.
   EXPECT_EQ(Con::executef(3, "saveObject", "SaveTestFiled", file.c_str()), std::string("1"));
   std::string id = Con::executef(2, "loadObject", file.c_str());
   SimFieldsTestObject* loaded = dynamic_cast<SimFieldsTestObject*>(Sim::findObject(id.c_str()));
   ASSERT_NE(loaded, nullptr);
   // loadObject created this object, not objects.add, so it has to be handed over for tracking.
   objects.track(loaded);
   EXPECT_NE(loaded, object);
   EXPECT_EQ(loaded->count, 11);
   // Original and copy now share one name, and the lookup by name finds the loaded one.
   EXPECT_EQ(Sim::findObject("SaveTestFiled"), loaded);

   EXPECT_EQ(Con::executef(2, "loadObject", path("missing.bin").c_str()), std::string("0"));
   EXPECT_EQ(Con::executef(3, "saveObject", "SaveTestNobody", file.c_str()), std::string("0"));
}

TEST_F(SimSaving, AnObjectThatCannotBeWrittenKeepsTheOldFile)
{
   std::string file = path("kept.bin");
   writeFile(file, "previous");
   SimObject* object = objects.add(new SimObject, "SaveTestTooLong");
   // 300 characters exceed the 255 that the binary stream takes for one text, so writing the
   // object fails.
   object->setDataField(name("long"), nullptr, std::string(300, 'v').c_str());
   Capture capture;
   EXPECT_EQ(Con::executef(3, "saveObject", "SaveTestTooLong", file.c_str()), std::string("0"));
   EXPECT_EQ(readFile(file), "previous");
   // A failed write must leave neither a damaged target nor its temporary file behind.
   EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

// ---- Binary object stream --------------------------------------------------------------------

namespace
{
// A registered class that is no SimObject.
class BinTestPlainObject : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(BinTestPlainObject, ConsoleObject);
};
// Registration lets the class be created by name, so restoring gets past creation and fails at the
// check for a SimObject instead.
IMPLEMENT_CONSOLE_CLASS(BinTestPlainObject);

class Buffer
{
public:
   // mStream is built on the memory of mBytes, so mBytes has to be declared first and must never
   // be resized afterwards.
   Buffer() : mBytes(1 << 16), mStream(U32(mBytes.size()), mBytes.data()) {}
   MemStream& stream() { return mStream; }
   // A read stream over what was written so far.
   std::vector<U8> bytes() const { return {mBytes.begin(), mBytes.begin() + mStream.getPosition()}; }

private:
   std::vector<U8> mBytes;
   MemStream mStream;
};

SimObject* restore(std::vector<U8> bytes)
{
   // An empty vector may have a null data pointer, so a single zero byte stands in for it. An
   // empty record is thus tested as a one-byte one.
   if (bytes.empty())
      bytes.push_back(0);
   MemStream stream(U32(bytes.size()), bytes.data());
   return Sim::restoreObjectStream(&stream);
}
} // namespace

TEST_F(SimSaving, ASetWithMembersRoundTripsThroughTheBinaryStream)
{
   SimSet* set = objects.add(new SimSet, "BinTestSet");
   SimFieldsTestObject* first = objects.add(new SimFieldsTestObject, "BinTestFirst");
   first->count = 21;
   first->numbers[1] = 8;
   first->numbers[3] = -4;
   first->setDataField(name("note"), nullptr, "hello there");
   first->setDataFieldInteger(name("score"), -75);
   SimGroup* nested = objects.add(new SimGroup, "BinTestNested");
   SimObject* leaf = objects.add(new SimObject, "BinTestLeaf");
   nested->addObject(leaf);
   set->addObject(first);
   set->addObject(nested);

   Buffer buffer;
   ASSERT_TRUE(Sim::writeObjectStream(set, &buffer.stream()));
   SimSet* copy = dynamic_cast<SimSet*>(restore(buffer.bytes()));
   ASSERT_NE(copy, nullptr);
   objects.track(copy);
   EXPECT_TRUE(copy->isProperlyAdded());
   EXPECT_STREQ(copy->getName(), "BinTestSet");
   ASSERT_EQ(copy->size(), 2u);

   SimFieldsTestObject* firstCopy = dynamic_cast<SimFieldsTestObject*>(copy->at(0));
   ASSERT_NE(firstCopy, nullptr);
   objects.track(firstCopy);
   // The originals are still registered under the same names, so this shows that restoring makes
   // new objects instead of finding the existing ones.
   EXPECT_NE(firstCopy, first);
   EXPECT_EQ(firstCopy->count, 21);
   EXPECT_EQ(firstCopy->numbers[1], 8);
   EXPECT_EQ(firstCopy->numbers[3], -4);
   EXPECT_STREQ(firstCopy->getDataField(name("note"), nullptr), "hello there");
   // The field was set as an integer, and its value is the same when read as text from the copy.
   EXPECT_STREQ(firstCopy->getDataField(name("score"), nullptr), "-75");

   SimGroup* nestedCopy = dynamic_cast<SimGroup*>(copy->at(1));
   ASSERT_NE(nestedCopy, nullptr);
   objects.track(nestedCopy);
   ASSERT_EQ(nestedCopy->size(), 1u);
   EXPECT_STREQ(nestedCopy->at(0)->getName(), "BinTestLeaf");
   // Membership in a group also sets the member's group, so the restored leaf must point to the
   // new group and not to the original.
   EXPECT_EQ(nestedCopy->at(0)->getGroup(), nestedCopy);
}

TEST_F(SimSaving, TheFilterListLeavesFieldsOut)
{
   Con::lookupNamespace("BinTestFiltered")
      ->addCommand(name("buildFilterList"), [](SimObject* object, S32, const char**) { object->addFieldFilter("count"); },
                   "", 2, 2);
   SimFieldsTestObject* object = new SimFieldsTestObject;
   // The namespace is set before the object is added, so that buildFilterList can be found on it
   // when the write calls it.
   object->setSuperClassNamespace("BinTestFiltered");
   objects.add(object);
   object->count = 99;
   object->addFieldFilter("limited"); // emptied at the start of the write
   Buffer buffer;
   ASSERT_TRUE(Sim::writeObjectStream(object, &buffer.stream()));
   EXPECT_TRUE(object->isFiltered(name("count")));
   EXPECT_FALSE(object->isFiltered(name("limited")));
   SimFieldsTestObject* copy = dynamic_cast<SimFieldsTestObject*>(restore(buffer.bytes()));
   ASSERT_NE(copy, nullptr);
   objects.track(copy);
   // count was filtered out of the record, so the copy holds the value a new object starts with,
   // 3, and not 99.
   EXPECT_EQ(copy->count, 3);
}

TEST_F(SimSaving, RestoringRefusesUnknownAndForeignClasses)
{
   struct Case
   {
      const char* className;
      const char* message;
   };
   const Case cases[] = {
      {"NoSuchClassAnywhere", "Sim::restoreObjectStream - Could not create object of class \"NoSuchClassAnywhere\""},
      {"BinTestPlainObject", "Sim::restoreObjectStream - Object of class \"BinTestPlainObject\" is not a SimObject"},
   };
   for (const Case& c : cases)
   {
      Buffer buffer;
      // A record made by hand: class name, object name, then the number of fields, here none.
      buffer.stream().writeString(c.className);
      buffer.stream().writeString("");
      buffer.stream().write(U32(0));
      Capture capture;
      EXPECT_EQ(restore(buffer.bytes()), nullptr) << c.className;
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, c.message)) << c.className;
   }
}

TEST_F(SimSaving, ShortAndOverlongRecordsAreRefused)
{
   SimSet* set = objects.add(new SimSet, "BinTestShort");
   // With a member in the set, the cuts below also fall inside a nested record and not just in the
   // set's own fields.
   set->addObject(objects.add(new SimObject));
   Buffer buffer;
   ASSERT_TRUE(Sim::writeObjectStream(set, &buffer.stream()));
   std::vector<U8> whole = buffer.bytes();
   // Every cut of the record fails cleanly.
   for (U32 length = 0; length < whole.size(); length++)
   {
      Capture capture;
      EXPECT_EQ(restore(std::vector<U8>(whole.begin(), whole.begin() + length)), nullptr) << length;
   }

   // A field count larger than the stream can hold is refused before anything is read.
   Buffer counted;
   counted.stream().writeString("SimObject");
   counted.stream().writeString("");
   // Claims 4294967280 fields with no bytes behind the count.
   counted.stream().write(U32(0xFFFFFFF0));
   Capture capture;
   EXPECT_EQ(restore(counted.bytes()), nullptr);
   EXPECT_FALSE(capture.messages.empty());
}

TEST_F(SimSaving, DeeplyNestedSetsAreRefused)
{
   Buffer buffer;
   // With a limit of 64 this writes 69 headers. Each is an unnamed set with no fields and one
   // member, so the next header is read as that member.
   for (U32 depth = 0; depth < Sim::MaxRestoreDepth + 5; depth++)
   {
      buffer.stream().writeString("SimSet");
      buffer.stream().writeString("");
      buffer.stream().write(U32(0));
      buffer.stream().write(U32(1));
   }
   Capture capture;
   EXPECT_EQ(restore(buffer.bytes()), nullptr);
   // The message spells out 64, so a change to MaxRestoreDepth needs this text changed too.
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "Sim::restoreObjectStream - objects are nested deeper than 64; the record is refused."));
}

TEST_F(SimSaving, LongTextsAreRefusedNotCut)
{
   SimObject* object = objects.add(new SimObject);
   // 256 characters is the first length refused and 255, set below, the last accepted; a longer
   // text fails the whole write rather than being shortened.
   object->setDataField(name("big"), nullptr, std::string(256, 'b').c_str());
   Buffer buffer;
   Capture capture;
   EXPECT_FALSE(Sim::writeObjectStream(object, &buffer.stream()));
   EXPECT_EQ(capture.messages.size(), 1u);
   object->setDataField(name("big"), nullptr, std::string(255, 'b').c_str());
   Buffer fits;
   EXPECT_TRUE(Sim::writeObjectStream(object, &fits.stream()));
}
