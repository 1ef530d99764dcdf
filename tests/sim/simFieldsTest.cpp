// Tests of object fields: static and dynamic fields by name, arrays, protected fields,
// copying between objects, whole numbers held without text, the locked and hidden flags, the
// field script methods and dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/consoleTestSupport.h"
#include "console/consoleDictionary.h"
#include "sim/simBase.h"
#include "sim/simFieldDictionary.h"
#include "support/simFieldsTestClass.h"
#include "support/simTestSupport.h"

using namespace ConsoleTest;
using namespace SimTest;

namespace
{
// Fields are looked up by the string table's own pointer for a name. The table ignores case, so
// "Speed" and "SPEED" give the same pointer and reach the same field.
StringTableEntry name(const char* text)
{
   return StringTable::insert(text);
}

// A field's order bucket: its interned name's address without its two low bits, modulo the
// bucket count.
U32 orderBucket(StringTableEntry field)
{
   // An entry at address 4100, for example, gives 4100 / 4 = 1025 and 1025 modulo 19 = 18.
   // Addresses differ between runs, so tests compute the bucket and do not write down a fixed
   // order.
   return U32((uintptr_t(field) >> 2) % DynamicFieldDictionary::OrderBucketCount);
}

// Sorts the expected (bucket, name) pairs by bucket, keeping their order within a bucket, and
// checks that the object's dynamic fields are visited in that order.
void expectFieldOrder(SimObject* object, std::vector<std::pair<U32, std::string>>& expected)
{
   // Sorts the caller's vector in place, so after this call its last element is the field visited
   // last. The sort must be stable: entries of one bucket carry no other key that tells which was
   // set first.
   std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
   std::vector<std::string> names;
   for (DynamicFieldIterator walk(object->getFieldDictionary()); *walk; ++walk)
      names.push_back(walk->slotName);
   // Stops here on a difference in size, since the loop below uses one index for both vectors.
   ASSERT_EQ(names.size(), expected.size());
   for (size_t i = 0; i < names.size(); i++)
      ASSERT_EQ(names[i], expected[i].second) << i;
}

class SimFields : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startObjectModel();
      // The record of modified fields is static and shared by all objects of the class, so entries
      // of an earlier test would otherwise show up in this one.
      SimFieldsTestObject::modified.clear();
   }

   static std::string call(SimObject* object, std::vector<const char*> args)
   {
      // Puts an empty text in slot 1, where a method's arguments hold the object's id:
      // {"getField", "0"} becomes {"getField", "", "0"}. `args` must hold at least the method's
      // name.
      std::vector<const char*> argv = {args[0], ""};
      argv.insert(argv.end(), args.begin() + 1, args.end());
      // Returned as a std::string, so the result is copied and a later call cannot change it under
      // the test.
      return Con::execute(object, S32(argv.size()), argv.data());
   }

   Objects objects;
};
} // namespace

TEST_F(SimFields, DynamicFieldsIgnoreCaseAndEmptyValuesDeleteThem)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("Speed"), nullptr, "12");
   object->setDataField(name("color"), nullptr, "red");
   EXPECT_STREQ(object->getDataField(name("SPEED"), nullptr), "12");
   EXPECT_EQ(call(object, {"getDynamicFieldCount"}), "2");
   object->setDataField(name("speed"), nullptr, "");
   EXPECT_EQ(call(object, {"getDynamicFieldCount"}), "1");
   // A field that is not there reads as an empty text through the object, not as null, so a
   // removed field and one that was not set look alike.
   EXPECT_STREQ(object->getDataField(name("speed"), nullptr), "");
   object->setDataField(name("neverSet"), nullptr, ""); // removing nothing changes nothing
   EXPECT_EQ(call(object, {"getDynamicFieldCount"}), "1");
}

TEST_F(SimFields, DynamicFieldStoresKeepTheLatestTextWhateverItsLength)
{
   DynamicFieldDictionary fields;
   StringTableEntry field = name("story");
   std::string longText(100, 'x');
   // Texts at either side of what an entry holds in itself (23 characters and its 0).
   std::string fits(DynamicFieldDictionary::Entry::InlineTextSize - 1, 'f');
   std::string over(DynamicFieldDictionary::Entry::InlineTextSize, 'o');
   // The order crosses the size limit in both directions, from inside the entry to outside and
   // back, so leftovers of the former text would show. The last text is empty and removes the
   // field.
   const char* texts[] = {"medium text", "a", fits.c_str(), over.c_str(), fits.c_str(), longText.c_str(),
                          "short again", over.c_str(), ""};
   for (const char* text : texts)
   {
      fields.setFieldValue(field, text);
      // The dictionary itself answers null for a field it does not have, unlike the object; the
      // empty text stands in for that.
      EXPECT_STREQ(fields.getFieldValue(field) ? fields.getFieldValue(field) : "", text);
   }
   // A new value taken from the tail of the old one.
   fields.setFieldValue(field, "head and tail");
   // The new value points into the text being replaced. It must be copied before that text is
   // overwritten or released. Skipping the 5 characters of "head " leaves "and tail".
   fields.setFieldValue(field, fields.getFieldValue(field) + 5);
   EXPECT_STREQ(fields.getFieldValue(field), "and tail");
   fields.setFieldValue(field, longText.c_str());
   // The same with a text too long for the entry: the last 10 of 100 characters are short enough
   // to be held inside it, while their source is the old long text.
   fields.setFieldValue(field, fields.getFieldValue(field) + 90);
   EXPECT_STREQ(fields.getFieldValue(field), "xxxxxxxxxx");
}

TEST_F(SimFields, ADynamicArrayElementJoinsNameAndIndex)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("slot"), "2", "two");
   // For a dynamic field the index is simply added to the name, so "slot" with "2" and plain
   // "slot2" are the same field.
   EXPECT_STREQ(object->getDataField(name("slot2"), nullptr), "two");
   EXPECT_STREQ(object->getDataField(name("slot"), "2"), "two");
   EXPECT_STREQ(object->getDataField(name("slot"), "77"), "");
}

TEST_F(SimFields, ObjectStoresTakeTheirOwnTextAndLongElementNames)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("story"), nullptr, "head and tail");
   // The same overlap as in the dictionary test, through the object: `getDataField` hands out the
   // stored text itself, and the store must cope with being given part of it.
   object->setDataField(name("story"), nullptr, object->getDataField(name("story"), nullptr) + 5);
   EXPECT_STREQ(object->getDataField(name("story"), nullptr), "and tail");
   // An element name longer than any stack copy is joined all the same.
   std::string index(400, '7');
   object->setDataField(name("slot"), index.c_str(), "far");
   // Read back both under the joined name of 404 characters and as name plus index. Cutting the
   // name short on either path would miss the field.
   EXPECT_STREQ(object->getDataField(name(("slot" + index).c_str()), nullptr), "far");
   EXPECT_STREQ(object->getDataField(name("slot"), index.c_str()), "far");
}

TEST_F(SimFields, StaticFieldsStayFoundAfterManyDynamicNamesMissed)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   for (int round = 0; round < 3; round++)
      for (int i = 0; i < 100; i++)
      {
         std::string field = "dynamic" + std::to_string(i);
         // The value moves with the round, so the second and third rounds must replace the text of
         // a field that already exists.
         object->setDataField(name(field.c_str()), nullptr, std::to_string(i + round).c_str());
         EXPECT_STREQ(object->getDataField(name(field.c_str()), nullptr), std::to_string(i + round).c_str());
         // Alternates a static name with the dynamic ones, so a lookup that remembered the wrong
         // kind of answer for "count" would leave the member unchanged.
         object->setDataField(name("count"), nullptr, std::to_string(i).c_str());
         EXPECT_EQ(object->count, i);
      }
   // Three rounds over the same names leave 100 fields, and "count" is not among them: no static
   // store slipped into the dictionary.
   EXPECT_EQ(object->getFieldDictionary()->getFieldCount(), 100u);
}

TEST_F(SimFields, StaticFieldsWinOverDynamicOnes)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   object->setDataField(name("COUNT"), nullptr, "42");
   EXPECT_EQ(object->count, 42);
   EXPECT_STREQ(object->getDataField(name("count"), nullptr), "42");
   // Still null: the dictionary is not created as long as no dynamic field is set.
   EXPECT_EQ(object->getFieldDictionary(), nullptr);
   EXPECT_EQ(SimFieldsTestObject::modified, (std::vector<std::string>{"count=42"}));
}

TEST_F(SimFields, StaticArrayElementsAndRanges)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   object->setDataField(name("numbers"), "1", "5");
   object->setDataField(name("numbers"), "3", "9");
   EXPECT_EQ(object->numbers[1], 5);
   EXPECT_EQ(object->numbers[3], 9);
   EXPECT_STREQ(object->getDataField(name("numbers"), "3"), "9");
   // Without an index an array field reads as nothing; outside it nothing is stored.
   EXPECT_STREQ(object->getDataField(name("numbers"), nullptr), "");
   // The elements run from 0 to 3, so 4 is the first index past the end. An index out of range
   // reads as an empty text, below as well as above.
   EXPECT_STREQ(object->getDataField(name("numbers"), "4"), "");
   EXPECT_STREQ(object->getDataField(name("numbers"), "-1"), "");
   SimFieldsTestObject::modified.clear();
   object->setDataField(name("numbers"), "4", "1");
   // The store is dropped, yet the object is told of the change with the value it was given.
   EXPECT_EQ(SimFieldsTestObject::modified, (std::vector<std::string>{"numbers=1"}));
   // An index out of range does not fall back to a dynamic field called "numbers4".
   EXPECT_EQ(object->getFieldDictionary(), nullptr);
}

TEST_F(SimFields, AnElementOutsideAValidatedFieldRunsTheValidator)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   // Set directly on the member, which bypasses the validator, so the field starts with a value
   // the validator would not leave there.
   object->limited = 50;
   object->setDataField(name("limited"), "3", "1");
   // Neither 1 nor 50: the value given for element 3 is not stored, but the validator still runs
   // on the field and brings the 50 down to 10.
   EXPECT_EQ(object->limited, 10);
}

TEST_F(SimFields, ARefusedProtectedValueIsNotStoredButReported)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   object->setDataField(name("guarded"), nullptr, "fine");
   object->setDataField(name("guarded"), nullptr, "-bad");
   EXPECT_STREQ(object->guarded, "fine");
   // The refused text is reported as well, so an entry in this record does not prove that the
   // value was stored.
   EXPECT_EQ(SimFieldsTestObject::modified, (std::vector<std::string>{"guarded=fine", "guarded=-bad"}));
}

TEST_F(SimFields, WithoutFieldAccessFlagsNothingIsReadOrWritten)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   object->setModStaticFields(false);
   object->setDataField(name("count"), nullptr, "5");
   // With static access off the name becomes a dynamic field.
   EXPECT_EQ(object->count, 3);
   EXPECT_STREQ(object->getDataField(name("count"), nullptr), "5");
   // Now both kinds of access are off. The store is dropped without an error and the read gives an
   // empty text.
   object->setModDynamicFields(false);
   object->setDataField(name("other"), nullptr, "x");
   EXPECT_STREQ(object->getDataField(name("other"), nullptr), "");
}

TEST_F(SimFields, AssignFieldsFromCopiesStaticFieldsOfTheSameClassOnly)
{
   SimFieldsTestObject* source = objects.add(new SimFieldsTestObject);
   source->count = 9;
   source->numbers[2] = 4;
   source->setDataField(name("extra"), nullptr, "yes");
   SimFieldsTestObject* copy = objects.add(new SimFieldsTestObject);
   // Clears what the stores on `source` may have noted, so the check below speaks of the copying
   // alone.
   SimFieldsTestObject::modified.clear();
   copy->assignFieldsFrom(source);
   EXPECT_EQ(copy->count, 9);
   EXPECT_EQ(copy->numbers[2], 4);
   EXPECT_STREQ(copy->getDataField(name("extra"), nullptr), "yes");
   // Copying does not report the fields as modified, unlike a store through `setDataField`.
   EXPECT_TRUE(SimFieldsTestObject::modified.empty());

   SimObject* other = objects.add(new SimObject);
   // The target is of another class, so just the dynamic fields come over. "count" is not turned
   // into a dynamic field on the way.
   other->assignFieldsFrom(source);
   EXPECT_STREQ(other->getDataField(name("extra"), nullptr), "yes");
   EXPECT_STREQ(other->getDataField(name("count"), nullptr), "");
}

TEST_F(SimFields, LockedAndHiddenAreDynamicBooleans)
{
   SimObject* object = objects.add(new SimObject);
   EXPECT_FALSE(object->isLocked());
   object->setLocked(true);
   EXPECT_TRUE(object->isLocked());
   // The flag is an ordinary dynamic field holding text, so scripts and copies of the object see
   // it like any other.
   EXPECT_STREQ(object->getDataField(name("locked"), nullptr), "true");
   object->setLocked(false);
   EXPECT_FALSE(object->isLocked());
   // The word is matched without regard to case, and a number other than 0 counts as true,
   // fraction included. "no" is neither and reads as false.
   for (const char* value : {"TRUE", "1", "2.5"})
   {
      object->setDataField(name("hidden"), nullptr, value);
      EXPECT_TRUE(object->isHidden()) << value;
   }
   object->setDataField(name("hidden"), nullptr, "no");
   EXPECT_FALSE(object->isHidden());
}

TEST_F(SimFields, FieldScriptMethods)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   EXPECT_EQ(call(object, {"setFieldValue", "count", "8"}), "1");
   EXPECT_EQ(call(object, {"getFieldValue", "count"}), "8");
   EXPECT_EQ(call(object, {"getFieldType", "count"}), "int");
   EXPECT_EQ(call(object, {"getFieldType", "nothingHere"}), "");
   // A group marker sits in the class's field list but is no field, so it has no type to report.
   EXPECT_EQ(call(object, {"getFieldType", "SimBase_begingroup"}), "");

   // Markers are not counted: SimObject's five fields and the test class's five.
   EXPECT_EQ(call(object, {"getFieldCount"}), "10");
   // The base class's five fields come first, at 0 to 4, so the test class starts at 5. With ten
   // fields 9 is the last index, and those outside give an empty text.
   EXPECT_EQ(call(object, {"getField", "0"}), "canSaveDynamicFields");
   EXPECT_EQ(call(object, {"getField", "5"}), "count");
   EXPECT_EQ(call(object, {"getField", "10"}), "");
   EXPECT_EQ(call(object, {"getField", "-1"}), "");
}

TEST_F(SimFields, DynamicFieldsByIndex)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataField(name("alpha"), nullptr, "1");
   object->setDataField(name("beta"), nullptr, "2");
   std::vector<std::string> names;
   // Which of the two comes first depends on where the string table put their names, so the test
   // takes the order from the iterator and checks that the indexes agree with it.
   for (DynamicFieldIterator walk(object->getFieldDictionary()); *walk; ++walk)
      names.push_back(walk->slotName);
   ASSERT_EQ(names.size(), 2u);
   EXPECT_EQ(call(object, {"getDynamicField", "0"}), names[0]);
   // A negative index is taken as 0 here, whereas an index past the end gives an empty text and a
   // warning.
   EXPECT_EQ(call(object, {"getDynamicField", "-4"}), names[0]);
   EXPECT_EQ(call(object, {"getDynamicField", "1"}), names[1]);
   Capture capture;
   EXPECT_EQ(call(object, {"getDynamicField", "2"}), "");
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Warning,
                                "Invalid dynamic field index passed to SimObject::getDynamicField!"));
}

// The one order of an object's dynamic fields, in which they are counted, indexed and written
// out: bucket by bucket, a bucket being the interned name's address without its two low bits
// modulo the 19 buckets, and each bucket's fields in the order they were first set.
TEST_F(SimFields, DynamicFieldsAreVisitedBucketByBucketInTheOrderTheyWereSet)
{
   SimObject* object = objects.add(new SimObject);
   std::vector<std::pair<U32, std::string>> expected;
   // With 80 fields in 19 buckets at least one bucket holds five or more, so the order within a
   // bucket is tested wherever the names happen to lie.
   for (int i = 0; i < 80; i++)
   {
      std::string text = "orderfield" + std::to_string(i);
      StringTableEntry field = name(text.c_str());
      object->setDataField(field, nullptr, "1");
      expected.emplace_back(orderBucket(field), field);
   }
   expectFieldOrder(object, expected);
}

// The same order holds for objects with many fields, which the dictionary also indexes, through
// removals (a field set again after its removal goes to the end of its bucket) and changes of
// value (which keep a field's place); the fields are counted, indexed and written in it.
TEST_F(SimFields, ManyFieldsKeepTheirOrderThroughRemovalsAndChanges)
{
   for (int count : {10, 76, 77, 600, 5000})
   {
      SCOPED_TRACE(count);
      SimObject* object = objects.add(new SimObject);
      std::vector<std::pair<U32, std::string>> expected;
      // Makes each change on the object and in the expected list. A removal erases the pair, a new
      // field goes to the end of the list, and a changed value leaves the pair where it is.
      // Sorting by bucket later keeps that order.
      auto set = [&](int i, const std::string& value) {
         std::string text = "manyfield" + std::to_string(i);
         StringTableEntry field = name(text.c_str());
         object->setDataField(field, nullptr, value.c_str());
         const auto known = std::find_if(expected.begin(), expected.end(),
                                         [&](const auto& entry) { return entry.second == text; });
         if (value.empty() && known != expected.end())
            expected.erase(known);
         else if (!value.empty() && known == expected.end())
            expected.emplace_back(orderBucket(field), text);
      };
      for (int i = 0; i < count; i++)
         set(i, "v" + std::to_string(i));
      // Removes every third field; the next loop puts every sixth back, behind the others of its
      // bucket.
      for (int i = 0; i < count; i += 3)
         set(i, "");
      for (int i = 0; i < count; i += 6)
         set(i, "again");
      // Meets fields in each state: 1 still has its first value, 6 was removed and set again, and
      // 21 is gone and so is added anew at the end of its bucket.
      for (int i = 1; i < count; i += 5)
         set(i, "changed");
      expectFieldOrder(object, expected);
      EXPECT_EQ(call(object, {"getDynamicFieldCount"}), std::to_string(expected.size()));
      // Counts on `expectFieldOrder` having sorted `expected`; before that call its last pair is
      // merely the one added last.
      const std::string last = std::to_string(expected.size() - 1);
      EXPECT_EQ(call(object, {"getDynamicField", last.c_str()}), expected.back().second);
      for (int i = 0; i < count; i++)
      {
         std::string text = "manyfield" + std::to_string(i);
         // Asks for the latest loop first, since it decides the value: 6 is "changed", 12 is
         // "again", 9 is removed and reads as "", and 7 was left alone and keeps "v7". Null marks
         // the last case, to tell it from a removed field.
         const char* want = i % 5 == 1 ? "changed" : i % 6 == 0 ? "again" : i % 3 == 0 ? "" : nullptr;
         const std::string value = want ? want : "v" + std::to_string(i);
         ASSERT_EQ(object->getDataField(name(text.c_str()), nullptr), value) << text;
      }
   }
}

TEST_F(SimFields, FieldFiltersAreSetsOfNames)
{
   SimObject* object = objects.add(new SimObject);
   call(object, {"addFieldFilter", "Speed"});
   // The same name in another case. A single removal below is enough to lift the filter, so the
   // second adding did not make a second entry.
   call(object, {"addFieldFilter", "speed"});
   EXPECT_TRUE(object->isFiltered(name("SPEED")));
   call(object, {"removeFieldFilter", "SPEED"});
   EXPECT_FALSE(object->isFiltered(name("speed")));
   call(object, {"removeFieldFilter", "speed"}); // absent: nothing happens
}

TEST_F(SimFields, DumpListsFieldsAndMethods)
{
   SimObject* object = objects.add(new SimObject);
   // Contains a quote, which the dump has to write with a backslash to keep the printed value in
   // one piece.
   object->setInternalName("inner\"q");
   object->setDataField(name("dumpZeta"), nullptr, "z");
   object->setDataField(name("DumpAlpha"), nullptr, "a");
   Capture capture;
   call(object, {"dump"});
   std::vector<std::string> lines;
   for (const Message& message : capture.messages)
      lines.push_back(message.text);
   // Guards the fixed positions read below.
   ASSERT_GE(lines.size(), 8u);
   EXPECT_EQ(lines[0], "Member Fields:");
   EXPECT_EQ(lines[1], "  canSaveDynamicFields = \"1\"");
   EXPECT_EQ(lines[2], "  internalName = \"inner\\\"q\"");
   EXPECT_EQ(lines[3], "Tagged Fields:");
   // Listed by name and not in the order set: "dumpZeta" was set first and still comes second.
   EXPECT_EQ(lines[4], "  DumpAlpha = \"a\"");
   EXPECT_EQ(lines[5], "  dumpZeta = \"z\"");
   EXPECT_EQ(lines[6], "Methods:");
   bool listedDump = false;
   // The methods that precede `dump` in the list are not fixed here, so the line is searched for
   // by its beginning.
   for (const std::string& line : lines)
      listedDump = listedDump || line.rfind("  dump() - () Use the dump method", 0) == 0;
   EXPECT_TRUE(listedDump);
}

TEST_F(SimFields, WholeNumbersHeldWithoutTextReadAsTheirDecimalText)
{
   DynamicFieldDictionary fields;
   StringTableEntry field = name("held");
   // Covers both signs, the steps in digit count and the two ends of the S32 range. The lowest
   // value is written as a difference because 2147483648 does not fit an int.
   const S32 values[] = {0, 1, -1, 9, 10, -10, 99999, 123456789, 2147483647, -2147483647 - 1};
   for (S32 value : values)
   {
      // Room for the longest text, "-2147483648", which is 11 characters and the closing 0.
      char expected[16];
      std::snprintf(expected, sizeof(expected), "%d", value);
      fields.setFieldInteger(field, value);
      // The number is read before its text has been asked for, and the text after it, so each has
      // to be right on its own.
      EXPECT_EQ(DynamicFieldDictionary::readNumber(fields.findEntry(field)).asInt, value);
      EXPECT_STREQ(fields.getFieldValue(field), expected);
      // A long text in between, then the number again, in the same entry.
      fields.setFieldValue(field, "a text longer than any number's");
      // The entry now held a long text. The number must replace it completely, or the old text
      // would be read back below.
      fields.setFieldInteger(field, value);
      EXPECT_EQ(DynamicFieldDictionary::readNumber(fields.findEntry(field)).asFloat, F64(value));
      EXPECT_STREQ(fields.getFieldValue(field), expected);
   }
   // A text taken from inside the number's own text.
   fields.setFieldInteger(field, -2500);
   // The source is the number's own text "-2500" past its sign, so it must be taken before the
   // entry gives up the number.
   fields.setFieldValue(field, fields.getFieldValue(field) + 1);
   EXPECT_STREQ(fields.getFieldValue(field), "2500");
   EXPECT_EQ(DynamicFieldDictionary::readNumber(fields.findEntry(field)).asInt, 2500);
}

// A field set to a text that is an integer's own text (an id, a counter) goes on as that
// integer; any other text, and a float held without its text, does not, while every text and
// number reads as it did.
TEST_F(SimFields, OnlyAnIntegersOwnTextGoesOnAsTheInteger)
{
   DynamicFieldDictionary fields;
   StringTableEntry field = name("link");
   struct Case
   {
      const char* text;
      bool asInteger;
   };
   // The integers accepted here are plain digits, nine at most, with no leading zero. "007" would
   // come back as "7", so it has to stay a text; signs, blanks, fractions and exponents stay texts
   // too, as does the ten-digit number.
   const Case cases[] = {{"0", true},      {"7", true},     {"4217", true},   {"999999999", true},
                         {"1234567890", false}, {"007", false}, {"-5", false}, {"+5", false},
                         {"12 ", false},   {"1.5", false},  {"left", false},  {"3e2", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      fields.setFieldValue(field, c.text);
      DynamicFieldDictionary::Entry* entry = fields.findEntry(field);
      S32 integer = -1;
      EXPECT_EQ(entry->readsAsInteger(integer), c.asInteger);
      if (c.asInteger)
      {
         EXPECT_EQ(integer, std::atoi(c.text));
      }
      // Whichever way the entry holds the value, the text comes back exactly as it was set: "007"
      // and "12 " are not tidied up.
      EXPECT_STREQ(fields.getFieldValue(field), c.text);
      EXPECT_EQ(DynamicFieldDictionary::readNumber(entry).asInt, Con::textToInt(c.text));
      EXPECT_EQ(DynamicFieldDictionary::readNumber(entry).asFloat, Con::textToFloat(c.text));
      // A float held without its text replaces the integer's text.
      ASSERT_TRUE(DynamicFieldDictionary::storeGeneralFloat(entry, 2.5));
      // The entry held an integer in some of the cases. That mark has to go with the old value, or
      // readers would still be given the integer in place of 2.5.
      EXPECT_FALSE(entry->readsAsInteger(integer));
      EXPECT_STREQ(fields.getFieldValue(field), "2.5");
   }
}

TEST_F(SimFields, NumbersInDynamicFieldsReachEveryReaderAsText)
{
   SimObject* object = objects.add(new SimObject);
   object->setDataFieldInteger(name("alpha"), -12);
   object->setDataFieldInteger(name("beta"), 300);
   EXPECT_STREQ(object->getDataField(name("alpha"), nullptr), "-12");
   EXPECT_EQ(call(object, {"getFieldValue", "beta"}), "300");
   std::vector<std::string> texts;
   for (DynamicFieldIterator walk(object->getFieldDictionary()); *walk; ++walk)
      texts.push_back(std::string(walk->slotName) + "=" + walk->value());
   // The visiting order depends on where the names lie in memory, so the texts are sorted before
   // they are compared.
   std::sort(texts.begin(), texts.end());
   EXPECT_EQ(texts, (std::vector<std::string>{"alpha=-12", "beta=300"}));
   SimObject* copy = objects.add(new SimObject);
   // Changed after its text "300" was made. The copy must get "301", so a number store has to put
   // aside the text made for the former number.
   object->setDataFieldInteger(name("beta"), 301);
   copy->assignFieldsFrom(object);
   EXPECT_STREQ(copy->getDataField(name("beta"), nullptr), "301");
   EXPECT_EQ(copy->getDataFieldNumber(name("alpha")).asInt, -12);
}

TEST_F(SimFields, ANameStoredWhileStaticFieldsWereOffIsAskedAgainWhenTheyAreOn)
{
   SimFieldsTestObject* object = objects.add(new SimFieldsTestObject);
   object->setModStaticFields(false);
   object->setDataFieldInteger(name("count"), 5);
   object->setDataFieldInteger(name("spare"), 6);
   // With static access off both stores went to dynamic fields, and the member keeps its initial
   // 3.
   EXPECT_EQ(object->count, 3);
   EXPECT_EQ(object->getDataFieldNumber(name("count")).asInt, 5);
   object->setModStaticFields(true);
   // The static field wins again as soon as access is back, hiding the dynamic 5 stored under the
   // same name. An answer remembered from the time access was off must not be used.
   EXPECT_STREQ(object->getDataField(name("count"), nullptr), "3");
   EXPECT_EQ(object->getDataFieldNumber(name("count")).asInt, 3);
   object->setDataFieldInteger(name("count"), 7);
   EXPECT_EQ(object->count, 7);
   // One entry: the two stores that went to dynamic fields were not reported, and the one to the
   // member was.
   EXPECT_EQ(SimFieldsTestObject::modified, (std::vector<std::string>{"count=7"}));
   EXPECT_STREQ(object->getDataField(name("spare"), nullptr), "6");
   // Without dynamic access nothing is read or written, known name or not.
   object->setModDynamicFields(false);
   object->setDataFieldInteger(name("spare"), 8);
   EXPECT_STREQ(object->getDataField(name("spare"), nullptr), "");
   EXPECT_EQ(object->getDataFieldNumber(name("spare")).asInt, 0);
   object->setModDynamicFields(true);
   // Reads 6 and not 8, so the store made without access was dropped and not just hidden from the
   // read.
   EXPECT_STREQ(object->getDataField(name("spare"), nullptr), "6");
}
