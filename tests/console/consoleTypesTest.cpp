// Tests of the console types: the registry by id, Con::setData and Con::getData, and the sixteen
// general types with their parsing rules, messages and limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "support/consoleTestSupport.h"
#include "support/simTestSupport.h"
#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "math/mColor.h"
#include "platform/platformString.h"

using namespace ConsoleTest;

namespace
{
// Drives the console types through Con::setData and Con::getData on plain local storage, then
// compares the stored value, the text read back and the messages printed. The fixture starts the
// console before a test body runs. Its set and get helpers fix the element index at 0, so tests of
// other indexes or of unknown ids call Con directly. Tests that count messages create a Capture
// before the calls they watch, and tests of object references start the object model before they
// make objects.
class ConsoleTypes : public ::testing::Test
{
protected:
   void SetUp() override { startConsole(); }

   // Sets storage from the texts through the type.
   static void set(S32 type, void* storage, std::vector<const char*> texts, const EnumTable* table = nullptr,
                   U32 flag = 0)
   {
      // The argument count is the length of the list: an empty list calls the type with none, and
      // several texts arrive as separate arguments. That differs from one text holding several
      // words, and lists and colours treat the two forms differently.
      Con::setData(type, storage, 0, S32(texts.size()), texts.data(), table, flag);
   }
   static std::string get(S32 type, void* storage, const EnumTable* table = nullptr, U32 flag = 0)
   {
      // The result is copied into a std::string here, so a test can keep it while later calls read
      // other values.
      return Con::getData(type, storage, 0, table, flag);
   }
};

} // namespace

// ---- Registry ----------------------------------------------------------------------------------

TEST_F(ConsoleTypes, GeneralTypesHaveTheirNamesSizesAndClassNames)
{
   struct Case
   {
      S32 id;
      const char* typeName;
      S32 size;
      const char* className;
   };
   // TypeSimObjectPtr and TypeSimObjectName share one class name, so a class name does not
   // identify a type; the id and the type name do.
   const Case cases[] = {
      {TypeString, "TypeString", sizeof(StringTableEntry), "string"},
      {TypeCaseString, "TypeCaseString", sizeof(StringTableEntry), "caseString"},
      {TypeFilename, "TypeFilename", sizeof(StringTableEntry), "filename"},
      {TypeS8, "TypeS8", 1, "char"},
      {TypeS32, "TypeS32", 4, "int"},
      {TypeS32Vector, "TypeS32Vector", sizeof(Vector<S32>), "intList"},
      {TypeF32, "TypeF32", 4, "float"},
      {TypeF32Vector, "TypeF32Vector", sizeof(Vector<F32>), "floatList"},
      {TypeBool, "TypeBool", sizeof(bool), "bool"},
      {TypeBoolVector, "TypeBoolVector", sizeof(Vector<bool>), "boolList"},
      {TypeEnum, "TypeEnum", 4, "enumval"},
      {TypeFlag, "TypeFlag", 4, "flag"},
      {TypeColorF, "TypeColorF", 16, "ColorF"},
      {TypeColorI, "TypeColorI", 4, "ColorI"},
      {TypeSimObjectPtr, "TypeSimObjectPtr", sizeof(void*), "SimObjectPtr"},
      {TypeSimObjectName, "TypeSimObjectName", sizeof(void*), "SimObjectPtr"},
   };
   std::vector<S32> seen;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.typeName);
      ConsoleBaseType* type = ConsoleBaseType::getType(c.id);
      // The checks below dereference the type, so a missing one has to end the test here.
      ASSERT_NE(type, nullptr);
      EXPECT_EQ(type->getTypeID(), c.id);
      EXPECT_STREQ(type->getTypeName(), c.typeName);
      EXPECT_EQ(type->getTypeSize(), c.size);
      EXPECT_STREQ(type->getTypeClassName(), c.className);
      EXPECT_FALSE(type->isDatablock());
      EXPECT_EQ(ConsoleBaseType::findTypeByName(c.typeName), type);
      // Comparing with the ids of the earlier rows shows that no two of these types share an id.
      for (S32 other : seen)
         EXPECT_NE(other, c.id);
      seen.push_back(c.id);
   }
   EXPECT_EQ(ConsoleBaseType::findTypeByName("TypeNothing"), nullptr);
}

// Walks the linked list of types and looks every node up again by its id. Two nodes with the same
// id could not both find themselves, so this also proves the ids distinct, and the count at the
// end ties the list to the table size.
TEST_F(ConsoleTypes, TheTableHoldsEveryTypeAtItsId)
{
   S32 listed = 0;
   for (ConsoleBaseType* walk = ConsoleBaseType::getListHead(); walk; walk = walk->getNext())
   {
      EXPECT_EQ(ConsoleBaseType::getType(walk->getTypeID()), walk);
      listed++;
   }
   EXPECT_EQ(listed, ConsoleBaseType::getTypeCount());
   // Valid ids run from 0 to the count less one; the values just outside both ends give null.
   EXPECT_EQ(ConsoleBaseType::getType(-1), nullptr);
   EXPECT_EQ(ConsoleBaseType::getType(ConsoleBaseType::getTypeCount()), nullptr);
   EXPECT_EQ(ConsoleBaseType::getType(1 << 30), nullptr);
}

TEST_F(ConsoleTypes, AnUnknownTypeIdIsReportedAndStoresNothing)
{
   Capture capture;
   S32 storage = 9;
   const char* text = "5";
   // The id lies past the end of the table, so there is no type to parse the text and the 9 in
   // storage has to survive.
   Con::setData(ConsoleBaseType::getTypeCount() + 3, &storage, 0, 1, &text);
   EXPECT_EQ(storage, 9);
   // A failed read still gives an empty text rather than null; EXPECT_STREQ tells the two apart.
   EXPECT_STREQ(Con::getData(-1, &storage, 0), "");
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Error));
   EXPECT_EQ(capture.messages[1].level, U32(ConsoleLogEntry::Error));
}

// The index counts elements, not bytes, so the address depends on the size of the type: index 2 of
// an S32 array is 8 bytes in, index 1 of a ColorF array is 16 bytes in.
TEST_F(ConsoleTypes, ElementIndexAddressesOneElementOfAnArray)
{
   S32 numbers[3] = {1, 2, 3};
   const char* text = "42";
   Con::setData(TypeS32, numbers, 2, 1, &text);
   EXPECT_EQ(numbers[0], 1);
   EXPECT_EQ(numbers[1], 2);
   EXPECT_EQ(numbers[2], 42);
   EXPECT_STREQ(Con::getData(TypeS32, numbers, 1), "2");

   ColorF colors[2];
   const char* color = "0.25 0.5 0.75 1";
   Con::setData(TypeColorF, colors, 1, 1, &color);
   // Element 0 still holds what the default constructor gave it, black with alpha 1, so the write
   // touched element 1 alone.
   EXPECT_EQ(colors[0], ColorF(0, 0, 0, 1));
   EXPECT_EQ(colors[1], ColorF(0.25f, 0.5f, 0.75f, 1));
}

TEST_F(ConsoleTypes, BoundVariablesGoThroughTheirType)
{
   // The console is given the address of this variable and nothing here unbinds it, so static
   // storage keeps that address valid after the test returns.
   static ColorF tint(0, 0, 0, 0);
   Con::addVariable("typesTest::tint", TypeColorF, &tint);
   // The name is given without the leading $ here and with it below; both reach the same variable.
   // The text has three numbers, so alpha becomes 1 although the variable began with 0.
   Con::setVariable("typesTest::tint", "1 0.5 0");
   EXPECT_EQ(tint, ColorF(1, 0.5f, 0, 1));
   EXPECT_STREQ(Con::getVariable("$typesTest::tint"), "1 0.5 0 1");
}

// ---- Single-value types ------------------------------------------------------------------------

TEST_F(ConsoleTypes, SingleValueTypesRefuseAnyOtherArgumentCount)
{
   struct Case
   {
      S32 type;
      const char* message;
   };
   const Case cases[] = {
      {TypeString, "(TypeString) Cannot set multiple args to a single string."},
      {TypeCaseString, "(TypeCaseString) Cannot set multiple args to a single string."},
      {TypeFilename, "(TypeFilename) Cannot set multiple args to a single filename."},
      {TypeS8, "(TypeU8) Cannot set multiple args to a single S32."},
      {TypeS32, "(TypeS32) Cannot set multiple args to a single S32."},
      {TypeF32, "(TypeF32) Cannot set multiple args to a single F32."},
      {TypeBool, "(TypeBool) Cannot set multiple args to a single bool."},
      {TypeSimObjectPtr, "(TypeSimObjectPtr) Cannot set multiple args to a single S32."},
      {TypeSimObjectName, "(TypeSimObjectName) Cannot set multiple args to a single S32."},
   };
   for (const Case& c : cases)
   {
      // Zero and two are the counts on both sides of the single argument these types accept.
      for (S32 argc : {0, 2})
      {
         SCOPED_TRACE(std::string(c.message) + " argc " + std::to_string(argc));
         // Storage large enough for any of the types, filled with a recognisable pattern.
         alignas(8) U8 storage[16];
         // The byte pattern makes a partial write visible as well: a refused call has to leave all
         // 16 bytes as they were.
         std::memset(storage, 0x5a, sizeof(storage));
         const char* texts[] = {"1", "2"};
         Capture capture;
         Con::setData(c.type, storage, 0, argc, texts);
         for (U8 byte : storage)
            EXPECT_EQ(byte, 0x5a);
         ASSERT_EQ(capture.messages.size(), 1u);
         // The refusal is printed at the normal level, not as a warning or an error, unlike the
         // report for an unknown type id.
         EXPECT_EQ(capture.messages[0].level, U32(ConsoleLogEntry::Normal));
         EXPECT_EQ(capture.messages[0].text, c.message);
      }
   }
}

TEST_F(ConsoleTypes, StringsAreInternedWithOrWithoutLetterCase)
{
   StringTableEntry a = nullptr;
   StringTableEntry b = nullptr;
   // A null entry reads as an empty text.
   EXPECT_EQ(get(TypeString, &a), "");
   set(TypeString, &a, {"TypesTestWord"});
   set(TypeString, &b, {"typestestword"});
   // Equal pointers mean both texts share one table entry. The spelling interned first is the one
   // kept, so these words must not be interned elsewhere in other letter case before this test.
   EXPECT_EQ(a, b);
   EXPECT_EQ(get(TypeString, &a), "TypesTestWord");

   StringTableEntry c = nullptr;
   StringTableEntry d = nullptr;
   set(TypeCaseString, &c, {"CaseTestWord"});
   set(TypeCaseString, &d, {"casetestword"});
   // With letter case kept, the two spellings get entries of their own.
   EXPECT_NE(c, d);
   EXPECT_EQ(get(TypeCaseString, &c), "CaseTestWord");
   EXPECT_EQ(get(TypeCaseString, &d), "casetestword");
   // The stored pointer is the one the string table gives for a case-sensitive insert, so such
   // entries can be compared by address.
   EXPECT_EQ(c, StringTable::insert("CaseTestWord", true));
}

TEST_F(ConsoleTypes, FilenamesAreExpandedBeforeTheyAreStored)
{
   StringTableEntry file = nullptr;
   set(TypeFilename, &file, {"data/level1.mis"});
   // A path that does not begin with "./" is stored as it was given.
   EXPECT_EQ(get(TypeFilename, &file), "data/level1.mis");

   char buffer[64];
   ConsoleBaseType* type = ConsoleBaseType::getType(TypeFilename);
   EXPECT_STREQ(type->prepData("art/tile.png", buffer, sizeof(buffer)), "art/tile.png");

   // "./" names the running script's folder.
   CodeBlock running;
   // Only the folder part of this name matters: "./a.cs" becomes "scripts/game/" followed by
   // "a.cs".
   running.name = StringTable::insert("scripts/game/main.cs", true);
   // The current block is shared state and the one set here is a local object. The old pointer has
   // to be put back before the test returns, or later code would follow a pointer to a dead
   // object. The checks in between are EXPECT, which do not leave early.
   CodeBlock* previous = CodeBlock::getCurrentBlock();
   CodeBlock::setCurrentBlock(&running);
   set(TypeFilename, &file, {"./a.cs"});
   EXPECT_EQ(get(TypeFilename, &file), "scripts/game/a.cs");
   const char* prepared = type->prepData("./b.cs", buffer, sizeof(buffer));
   // The expanded path is written into the caller's buffer, and that buffer is what comes back.
   EXPECT_EQ(prepared, buffer);
   EXPECT_STREQ(prepared, "scripts/game/b.cs");
   CodeBlock::setCurrentBlock(previous);
}

TEST_F(ConsoleTypes, AFilenameThatCannotBeExpandedIsNotStored)
{
   StringTableEntry file = StringTable::insert("keep.cs");
   // At 2000 characters the name is too long to expand, so the entry stored before has to stay.
   std::string longName(2000, 'x');
   {
      Capture capture;
      set(TypeFilename, &file, {longName.c_str()});
      EXPECT_STREQ(file, "keep.cs");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                   "(TypeFilename) illegal filename detected: " + longName));
   }
   {
      Capture capture;
      // The path has 21 characters, more than 16 bytes can hold.
      char buffer[16];
      const char* prepared = ConsoleBaseType::getType(TypeFilename)->prepData("a/much/longer/name.cs", buffer,
                                                                               sizeof(buffer));
      // On failure prepData hands back the text it was given and warns, whereas setting the type
      // stores nothing.
      EXPECT_STREQ(prepared, "a/much/longer/name.cs");
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                   "(TypeFilename) illegal filename detected: a/much/longer/name.cs"));
   }
}

TEST_F(ConsoleTypes, S8KeepsTheLowEightBits)
{
   struct Case
   {
      const char* text;
      const char* result;
   };
   // The text is read as a whole number first and then cut to its low byte, which reads back
   // unsigned: 300 is 256 + 44 and gives 44, and -1 gives 255. Numbers out of range are first
   // limited to 32 bits, so the huge positive one becomes 2147483647 with low byte 255, and the
   // huge negative one -2147483648 with low byte 0.
   const Case cases[] = {
      {"300", "44"}, {"-1", "255"}, {"255", "255"}, {"256", "0"},
      {"12abc", "12"}, {"abc", "0"}, {"99999999999999", "255"}, {"-99999999999999", "0"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      // The second byte is a guard: a write wider than one byte would change its 7.
      U8 storage[2] = {7, 7};
      set(TypeS8, storage, {c.text});
      EXPECT_EQ(get(TypeS8, storage), c.result);
      EXPECT_EQ(storage[1], 7);
   }
}

TEST_F(ConsoleTypes, NumbersAndBooleansReadAndWriteTheirText)
{
   struct Case
   {
      S32 type;
      const char* text;
      const char* result;
   };
   // Integers take the leading number, ignore what follows it and stop at the 32-bit limits.
   // Floats that are whole, such as 1234567, keep all their digits, while 1234567.5 is written
   // with six significant ones; 1e300 is beyond F32 and becomes inf. A boolean is true for the
   // word true in any letter case or for a number other than 0, so 0.5 counts as true.
   const Case cases[] = {
      {TypeS32, "42", "42"},
      {TypeS32, "-17xyz", "-17"},
      {TypeS32, "", "0"},
      {TypeS32, "  8", "8"},
      {TypeS32, "99999999999", "2147483647"},
      {TypeS32, "-99999999999", "-2147483648"},
      {TypeF32, "1.5", "1.5"},
      {TypeF32, "0.1", "0.1"},
      {TypeF32, "1234567", "1234567"},
      {TypeF32, "-16777216", "-16777216"},
      {TypeF32, "1234567.5", "1.23457e+06"},
      {TypeF32, "pear", "0"},
      {TypeF32, "1e300", "inf"},
      {TypeBool, "true", "1"},
      {TypeBool, "TRUE", "1"},
      {TypeBool, "2", "1"},
      {TypeBool, "0.5", "1"},
      {TypeBool, "false", "0"},
      {TypeBool, "0", "0"},
      {TypeBool, "", "0"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(ConsoleBaseType::getType(c.type)->getTypeName()) + " " + c.text);
      // Eight aligned bytes are enough for any of these types, the largest taking four.
      alignas(8) U8 storage[8] = {};
      set(c.type, storage, {c.text});
      EXPECT_EQ(get(c.type, storage), c.result);
   }
}

// ---- Lists -------------------------------------------------------------------------------------

TEST_F(ConsoleTypes, IntegerListsRoundTrip)
{
   Vector<S32> numbers;
   set(TypeS32Vector, &numbers, {"4 5 6"});
   // The size is asserted before the index below is used.
   ASSERT_EQ(numbers.size(), 3u);
   EXPECT_EQ(numbers[2], 6);
   EXPECT_EQ(get(TypeS32Vector, &numbers), "4 5 6");

   set(TypeS32Vector, &numbers, {"4", "5", "6"});
   EXPECT_EQ(get(TypeS32Vector, &numbers), "4 5 6");

   set(TypeS32Vector, &numbers, {""});
   // An empty text is a valid way to clear a list: the three numbers set before are gone.
   EXPECT_TRUE(numbers.empty());
   EXPECT_EQ(get(TypeS32Vector, &numbers), "");

   // Reading stops at the first word that is no number, and after the last space.
   set(TypeS32Vector, &numbers, {"1 2abc 3 x 4"});
   // "2abc" still counts as 2 because it starts with a number. "x" ends the reading, so the 4
   // behind it is lost.
   EXPECT_EQ(get(TypeS32Vector, &numbers), "1 2 3");
   set(TypeS32Vector, &numbers, {"-2147483648 2147483647 99999999999"});
   // Both 32-bit limits pass through unchanged, and the number beyond them is held at the upper
   // one.
   EXPECT_EQ(get(TypeS32Vector, &numbers), "-2147483648 2147483647 2147483647");
}

TEST_F(ConsoleTypes, ARunOfSpacesSeparatesListNumbersOnce)
{
   Vector<S32> numbers;
   set(TypeS32Vector, &numbers, {"1   2  3 "});
   // The space at the end adds no fourth number.
   EXPECT_EQ(get(TypeS32Vector, &numbers), "1 2 3");
   Vector<F32> floats;
   set(TypeF32Vector, &floats, {"  0.5    1.5"});
   // Spaces before the first number are skipped too.
   EXPECT_EQ(get(TypeF32Vector, &floats), "0.5 1.5");
}

TEST_F(ConsoleTypes, ListsSetWithoutTextAreRefusedAndLeftEmpty)
{
   struct Case
   {
      S32 type;
      const char* message;
   };
   const Case cases[] = {
      {TypeS32Vector, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\""},
      {TypeF32Vector, "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\""},
      {TypeBoolVector, "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.message);
      // Every list type has the same layout; a list of S32 holds any of them here.
      Vector<S32> list;
      set(c.type, &list, {"1 1"});
      // The list is filled first so that the emptiness checked below comes from the refused call.
      // Lists differ here from the single-value types, which keep their old value when refused.
      EXPECT_EQ(list.size(), 2u);
      // Created after the successful set, so the one message counted belongs to the refusal.
      Capture capture;
      set(c.type, &list, {});
      EXPECT_TRUE(list.empty());
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, c.message);
   }
}

TEST_F(ConsoleTypes, FloatListsRoundTrip)
{
   Vector<F32> floats;
   set(TypeF32Vector, &floats, {"1.5 -2.25 1e+06 0"});
   ASSERT_EQ(floats.size(), 4u);
   EXPECT_EQ(floats[1], -2.25f);
   // In a list 1000000 is written as 1e+06, while a single TypeF32 writes a whole number such as
   // 1234567 in full.
   EXPECT_EQ(get(TypeF32Vector, &floats), "1.5 -2.25 1e+06 0");
   std::string text = get(TypeF32Vector, &floats);
   Vector<F32> copy;
   set(TypeF32Vector, &copy, {text.c_str()});
   // Reading the written text into a second list and writing it again gives the same text, so
   // nothing more is lost after the first writing.
   EXPECT_EQ(get(TypeF32Vector, &copy), text);

   set(TypeF32Vector, &floats, {"0.5", "x", "3"});
   // Separate texts make one element apiece, so the unreadable "x" becomes 0 and the 3 still
   // follows. In a single text such a word would end the list.
   EXPECT_EQ(get(TypeF32Vector, &floats), "0.5 0 3");
}

TEST_F(ConsoleTypes, BooleanListsRoundTrip)
{
   Vector<bool> flags;
   set(TypeBoolVector, &flags, {"true", "false", "TRUE"});
   ASSERT_EQ(flags.size(), 3u);
   // As separate texts the words true and false are understood, in any letter case.
   EXPECT_EQ(get(TypeBoolVector, &flags), "1 0 1");

   // One text holds numbers, any number but 0 being true.
   set(TypeBoolVector, &flags, {"1 0 5 -1"});
   EXPECT_EQ(get(TypeBoolVector, &flags), "1 0 1 1");
   set(TypeBoolVector, &flags, {"true false"});
   // In a single text only numbers are read, so the word "true" stops the reading before the first
   // element and the old four are dropped.
   EXPECT_TRUE(flags.empty());
}

TEST_F(ConsoleTypes, LongListsAreNeverCut)
{
   Vector<bool> flags;
   std::string text;
   for (int i = 0; i < 1500; i++)
      text += (i % 3 == 0) ? "1 " : "0 ";
   // The writer puts spaces between elements only, so the last space has to go before the texts
   // can be compared. The result is 1500 * 2 - 1 = 2999 characters long.
   text.pop_back();
   set(TypeBoolVector, &flags, {text.c_str()});
   EXPECT_EQ(flags.size(), 1500u);
   EXPECT_EQ(get(TypeBoolVector, &flags), text);

   Vector<S32> numbers;
   std::string numberText;
   // These numbers take 11 characters with their sign, close to the longest an S32 can need, so
   // the text comes to 1000 * 12 - 1 = 11999 characters.
   for (int i = 0; i < 1000; i++)
      numberText += std::to_string(-2147483647 + i) + " ";
   numberText.pop_back();
   set(TypeS32Vector, &numbers, {numberText.c_str()});
   EXPECT_EQ(numbers.size(), 1000u);
   EXPECT_EQ(get(TypeS32Vector, &numbers), numberText);

   Vector<F32> floats;
   for (int i = 0; i < 500; i++)
      floats.push_back(-1.17549e-38f);
   std::string floatText = get(TypeF32Vector, &floats);
   // "-1.17549e-38" has 12 characters, and a space makes 13. The last element has no space after
   // it, hence the 1 taken off: 6499 characters.
   EXPECT_EQ(floatText.size(), 500u * 13 - 1);
}

// ---- Enumerations and flags --------------------------------------------------------------------

TEST_F(ConsoleTypes, EnumsMatchNamesIgnoringCase)
{
   // "warning" stands in the table twice. Setting by name takes the first match, value 1, while
   // the value 7 still reads back as "warning".
   static const EnumTable::Enums levels[] = {{0, "normal"}, {1, "warning"}, {2, "error"}, {7, "warning"}};
   const EnumTable table = {4, levels};
   S32 level = 2;
   EXPECT_EQ(get(TypeEnum, &level, &table), "error");
   set(TypeEnum, &level, {"WARNING"}, &table);
   EXPECT_EQ(level, 1);
   set(TypeEnum, &level, {"loud"}, &table);
   // An unknown name does not keep the old value: the 1 is replaced by 0.
   EXPECT_EQ(level, 0);
   level = 9;
   // A value that is not in the table reads as an empty text.
   EXPECT_EQ(get(TypeEnum, &level, &table), "");
   level = 7;
   EXPECT_EQ(get(TypeEnum, &level, &table), "warning");

   // Any other argument count changes nothing, silently.
   Capture capture;
   level = 2;
   set(TypeEnum, &level, {"normal", "error"}, &table);
   EXPECT_EQ(level, 2);
   EXPECT_TRUE(capture.messages.empty());
   // A field without a table knows no names.
   set(TypeEnum, &level, {"normal"});
   // The refused call left 2, so this 0 was stored by the call without a table.
   EXPECT_EQ(level, 0);
   EXPECT_EQ(get(TypeEnum, &level), "");
}

TEST_F(ConsoleTypes, FlagsSetAndClearTheirMaskBits)
{
   // Bit 0 is set beforehand to show that bits outside the mask are kept: 1 with mask 4 set gives
   // 5, and clearing that mask gives 1 again.
   S32 bits = 1;
   set(TypeFlag, &bits, {"true"}, nullptr, 4);
   EXPECT_EQ(bits, 5);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 4), "true");
   set(TypeFlag, &bits, {"0"}, nullptr, 4);
   EXPECT_EQ(bits, 1);
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 4), "false");
   // One shared bit is enough to read as true: the value 1 has only the lower of the two bits in
   // mask 3.
   EXPECT_EQ(get(TypeFlag, &bits, nullptr, 3), "true");

   // The top bit of the mask works like any other.
   set(TypeFlag, &bits, {"TRUE"}, nullptr, 0x80000000u);
   // Storage is signed and the top bit makes it negative, so the comparison is made on the
   // unsigned value.
   EXPECT_EQ(U32(bits), 0x80000001u);
   set(TypeFlag, &bits, {"false"}, nullptr, 0x80000000u);
   EXPECT_EQ(bits, 1);
}

TEST_F(ConsoleTypes, AFlagSetWithTheWrongArgumentCountIsRefused)
{
   S32 bits = 1;
   Capture capture;
   set(TypeFlag, &bits, {"true", "true"}, nullptr, 4);
   EXPECT_EQ(bits, 1);
   set(TypeFlag, &bits, {}, nullptr, 4);
   EXPECT_EQ(bits, 1);
   // One message for two arguments and one for none; neither call changed the bits.
   ASSERT_EQ(capture.messages.size(), 2u);
   EXPECT_EQ(capture.messages[0].text, "flag must be true or false");
}

// ---- Colours -----------------------------------------------------------------------------------

TEST_F(ConsoleTypes, FloatColoursReadOneThreeOrFourTexts)
{
   // The nines differ from every default, so a component left unwritten would show.
   ColorF color(9, 9, 9, 9);
   set(TypeColorF, &color, {"0.5 0.5"});
   // Numbers missing from a single text take defaults, 0 for a colour component and 1 for alpha.
   EXPECT_EQ(color, ColorF(0.5f, 0.5f, 0, 1));
   EXPECT_EQ(get(TypeColorF, &color), "0.5 0.5 0 1");

   set(TypeColorF, &color, {"0.1 0.2 0.3 0.4"});
   EXPECT_EQ(get(TypeColorF, &color), "0.1 0.2 0.3 0.4");
   set(TypeColorF, &color, {"0.25", "0.5", "0.75"});
   EXPECT_EQ(color, ColorF(0.25f, 0.5f, 0.75f, 1));
   set(TypeColorF, &color, {"1", "2", "3", "0"});
   EXPECT_EQ(color, ColorF(1, 2, 3, 0));
   // The numbers are stored as read, without clamping to 0-1.
   set(TypeColorF, &color, {"1.5 -2 255"});
   EXPECT_EQ(get(TypeColorF, &color), "1.5 -2 255 1");
   set(TypeColorF, &color, {"x"});
   // A text without a readable number is not refused; it gives the defaults for all four
   // components.
   EXPECT_EQ(color, ColorF(0, 0, 0, 1));
}

TEST_F(ConsoleTypes, ByteColoursKeepTheLowEightBits)
{
   ColorI color(9, 9, 9, 9);
   set(TypeColorI, &color, {"10 20 30"});
   // Alpha defaults to 255 here, the byte form of the 1 used by ColorF.
   EXPECT_EQ(color, ColorI(10, 20, 30, 255));
   EXPECT_EQ(get(TypeColorI, &color), "10 20 30 255");
   set(TypeColorI, &color, {"300 -1 0 5"});
   // Components wrap to a byte instead of being limited to 0-255: 300 - 256 is 44, and -1 is 255.
   EXPECT_EQ(color, ColorI(44, 255, 0, 5));
   set(TypeColorI, &color, {"1", "2", "3"});
   EXPECT_EQ(color, ColorI(1, 2, 3, 255));
   set(TypeColorI, &color, {"1", "2", "3", "4"});
   EXPECT_EQ(get(TypeColorI, &color), "1 2 3 4");
   set(TypeColorI, &color, {"99999999999 7"});
   // The first number is held at 2147483647, whose low byte is 255; blue and alpha are missing and
   // take 0 and 255.
   EXPECT_EQ(color, ColorI(255, 7, 0, 255));
}

// Only one, three or four separate texts are accepted. Two are refused here although one text with
// two numbers is valid, and a refused call leaves the colour as it was.
TEST_F(ConsoleTypes, ColoursSetWithTheWrongArgumentCountAreRefused)
{
   ColorF colorF(0.1f, 0.2f, 0.3f, 0.4f);
   ColorI colorI(1, 2, 3, 4);
   Capture capture;
   set(TypeColorF, &colorF, {"1", "2"});
   set(TypeColorI, &colorI, {"1", "2", "3", "4", "5"});
   set(TypeColorI, &colorI, {});
   EXPECT_EQ(colorF, ColorF(0.1f, 0.2f, 0.3f, 0.4f));
   EXPECT_EQ(colorI, ColorI(1, 2, 3, 4));
   ASSERT_EQ(capture.messages.size(), 3u);
   for (const Message& message : capture.messages)
      EXPECT_EQ(message.text, "Color must be set as { r, g, b [,a] }");
}

// ---- Object references -------------------------------------------------------------------------

TEST_F(ConsoleTypes, ObjectReferencesGiveTheNameOrTheId)
{
   SimTest::startObjectModel();
   SimTest::Objects objects;
   SimObject* unnamed = new SimObject;
   // The ids are fixed so that the tests can name an object by a known number.
   unnamed->setId(1500);
   objects.add(unnamed);
   SimObject* named = new SimObject;
   named->setId(1501);
   objects.add(named, "PlayerShip");

   // Both types store a plain SimObject pointer, so the same variable can be set through one and
   // read through the other.
   SimObject* object = nullptr;
   set(TypeSimObjectPtr, &object, {"1500"});
   EXPECT_EQ(object, unnamed);
   EXPECT_EQ(get(TypeSimObjectPtr, &object), "1500");
   // An object without a name reads as its id through TypeSimObjectPtr, but as an empty text
   // through TypeSimObjectName, which gives names only.
   EXPECT_EQ(get(TypeSimObjectName, &object), "");

   set(TypeSimObjectName, &object, {"PlayerShip"});
   EXPECT_EQ(object, named);
   EXPECT_EQ(get(TypeSimObjectPtr, &object), "PlayerShip");
   EXPECT_EQ(get(TypeSimObjectName, &object), "PlayerShip");

   set(TypeSimObjectPtr, &object, {"NobodyHere"});
   // A name that finds nothing stores null in place of the earlier object, and null reads as an
   // empty text through both types.
   EXPECT_EQ(object, nullptr);
   EXPECT_EQ(get(TypeSimObjectPtr, &object), "");
   EXPECT_EQ(get(TypeSimObjectName, &object), "");
}

TEST_F(ConsoleTypes, LongObjectNamesAreCut)
{
   SimTest::startObjectModel();
   // The name is longer than both limits, so the two cuts can be told apart: 255 characters for
   // TypeSimObjectPtr and 127 for TypeSimObjectName.
   const std::string longName(400, 'n');
   SimObject named;
   named.assignName(longName.c_str());
   // The types read a pointer out of storage, so they are given the address of this pointer, not
   // of the object.
   SimObject* object = &named;
   EXPECT_EQ(get(TypeSimObjectPtr, &object), longName.substr(0, 255));
   EXPECT_EQ(get(TypeSimObjectName, &object), longName.substr(0, 127));
}

TEST_F(ConsoleTypes, ADeletedObjectIsNoLongerFound)
{
   SimTest::startObjectModel();
   SimObject* ship = new SimObject;
   ship->assignName("DoomedShip");
   // Registering is what lets the lookup by name below succeed, so the test cannot go on without
   // it.
   ASSERT_TRUE(ship->registerObject());
   SimObject* object = nullptr;
   set(TypeSimObjectPtr, &object, {"DoomedShip"});
   EXPECT_EQ(object, ship);
   // The raw pointers do not follow the deletion: ship must not be used after this, and object
   // keeps the old address until the next set replaces it with null.
   ship->deleteObject();
   set(TypeSimObjectPtr, &object, {"DoomedShip"});
   EXPECT_EQ(object, nullptr);
}
