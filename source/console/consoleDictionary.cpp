// Script variable dictionaries, their entries and the evaluation state's frame stack.
#include "console/consoleDictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/escapes.h"
#include "console/interpreter/interpreter.h"
#include "core/asciiCase.h"
#include "platform/numberConversion.h"
#include "core/findMatch.h"
#include "core/memory.h"
#include "platform/platformFile.h"
#include "platform/platformString.h"

EvalState gEvalState;
bool gWarnUndefinedScriptVariables = false;

namespace
{
// Texts this long or longer are not read as numbers.
constexpr U32 MaxNumericTextLength = 256;

// The text every entry without a string of its own points at; never written.
char gEmptyString[1] = "";

// Whether two names are the same ignoring ASCII case; nearly always they match byte for byte.
bool sameName(const char* a, const char* b)
{
   for (;; a++, b++)
   {
      if (*a == *b)
      {
         if (!*a)
            return true;
      }
      else if (asciiToLower(U8(*a)) != asciiToLower(U8(*b)))
         return false;
   }
}

// Whether name is base (ignoring ASCII case) followed by the digits of index, written without
// leading zeros.
bool isElementName(const char* name, const char* base, U32 index)
{
   for (; *base; name++, base++)
      if (*name != *base && asciiToLower(U8(*name)) != asciiToLower(U8(*base)))
         return false;
   if (name[0] == '0')
      return index == 0 && name[1] == 0;
   U64 value = 0;
   U32 digits = 0;
   for (; *name >= '0' && *name <= '9'; name++)
   {
      if (++digits > 10)
         return false;
      value = value * 10 + U64(*name - '0');
   }
   return digits && !*name && value == index;
}

void markUnused(Dictionary::HashTable& table)
{
   table.usedFrom = table.size;
   table.usedTo = -1;
}

void markUsed(Dictionary::HashTable& table, U32 index)
{
   table.usedFrom = S32(index) < table.usedFrom ? S32(index) : table.usedFrom;
   table.usedTo = S32(index) > table.usedTo ? S32(index) : table.usedTo;
}

U32 bucketIndex(U32 hash, S32 size)
{
   return hash % U32(size);
}

// Entries of emptied frames, kept with their string buffers for the next calls, so that a
// call allocates no variable; beyond the cap they are freed.
constexpr U32 SpareEntryCap = 4096;
Dictionary::Entry* gSpareEntries = nullptr;
U32 gSpareEntryCount = 0;

// Reads the bound storage as text through its console type.
const char* readBound(S32 type, void* data)
{
   return Con::getData(type, data, 0);
}

void writeBound(S32 type, void* data, const char* value)
{
   Con::setData(type, data, 0, 1, &value);
}

// Writes the escaped form of a string variable's value.
char* escapeValue(const char* value)
{
   char* escaped = static_cast<char*>(Memory::alloc(std::size_t(strLength(value)) * 4 + 1));
   expandEscape(escaped, value);
   return escaped;
}

// A plain decimal integer of at most 18 digits with an optional '-' and nothing else, the
// common case of numbers held as text.
bool readPlainInteger(const char* text, S64& value)
{
   const char* end = Number::readLeadingInteger(text, value);
   return end && !*end;
}
} // namespace

F64 Con::textToFloat(const char* text)
{
   S64 whole;
   if (readPlainInteger(text, whole))
      return F64(whole);
   return strToDouble(text);
}

S32 Con::textToInt(const char* text)
{
   return strToInt(text);
}

bool Con::readIntegerText(const char* text, S32& value)
{
   S64 whole;
   if (!readPlainInteger(text, whole) || whole < S32_MIN || whole > S32_MAX || !hasPlainIntegerForm(text))
      return false;
   value = S32(whole);
   return true;
}

// ---- Entry -----------------------------------------------------------------------------------

Dictionary::Entry::Entry(const char* entryName, U32 nameHash, bool copyName) : mStringValue(gEmptyString)
{
   rename(entryName, nameHash, copyName);
}

Dictionary::Entry::~Entry()
{
   releaseString();
   releaseName();
}

void Dictionary::Entry::releaseName()
{
   if (mNameForm == NameOwned)
      Memory::free(const_cast<char*>(mName));
   mNameForm = NameShared;
}

// Short names, nearly all that array accesses build, are kept inside the entry.
void Dictionary::Entry::copyName(const char* text)
{
   U32 size = strLength(text) + 1;
   char* copy = size <= sizeof(mInlineName) ? mInlineName : static_cast<char*>(Memory::alloc(size));
   std::memcpy(copy, text, size);
   mName = copy;
   mNameForm = copy != mInlineName ? NameOwned : NameShared;
}

const char* Dictionary::Entry::getName()
{
   if (mNameForm == NameOfBase)
   {
      char name[ElementNameSize];
      U32 baseLength = strLength(mName);
      joinElementName(name, mName, baseLength, hash - hashName(mName));
      copyName(name);
   }
   return mName;
}

void Dictionary::Entry::renameElement(const char* base, U32 elementHash)
{
   rename(base, elementHash, false);
   mNameForm = NameOfBase;
}

void Dictionary::Entry::rename(const char* entryName, U32 nameHash, bool copy)
{
   releaseName();
   mName = entryName;
   if (copy)
      copyName(entryName);
   hash = nameHash;
   nextEntry = nullptr;
   // A bound variable's storage is not the entry's own.
   if (type >= 0)
   {
      mStringValue = gEmptyString;
      mBufferLen = 0;
   }
   emptyValue();
}

void Dictionary::Entry::releaseString()
{
   if (type < 0 && mStringValue != gEmptyString)
      Memory::free(mStringValue);
   mStringValue = gEmptyString;
   mBufferLen = 0;
}

Dictionary::Entry* Dictionary::makeEntry(const char* name, U32 hash, bool copyName)
{
   if (!gSpareEntries)
      return new Dictionary::Entry(name, hash, copyName);
   Dictionary::Entry* entry = gSpareEntries;
   gSpareEntries = entry->nextEntry;
   gSpareEntryCount--;
   entry->rename(name, hash, copyName);
   return entry;
}

namespace
{
void dropEntry(Dictionary::Entry* entry)
{
   if (entry->isLocalRecord())
      return;
   if (gSpareEntryCount >= SpareEntryCap || entry->getDataPtr())
   {
      delete entry;
      return;
   }
   entry->nextEntry = gSpareEntries;
   gSpareEntries = entry;
   gSpareEntryCount++;
}

} // namespace

void Dictionary::Entry::reserveString(U32 size)
{
   // Whole steps of 16 bytes, reused while large enough.
   U32 needed = (size + 15) & ~U32(15);
   if (mStringValue == gEmptyString)
      mStringValue = static_cast<char*>(Memory::alloc(needed));
   else if (mBufferLen < needed)
      mStringValue = static_cast<char*>(Memory::realloc(mStringValue, needed));
   else
      return;
   mBufferLen = needed;
}

S32 Dictionary::Entry::getBoundInt()
{
   return Con::textToInt(readBound(type, mDataPtr));
}

F64 Dictionary::Entry::getBoundFloat()
{
   return Con::textToFloat(readBound(type, mDataPtr));
}

const char* Dictionary::Entry::getStringValue()
{
   switch (type)
   {
   case TypeInternalString:
      return mStringValue;
   case TypeInternalFloat:
      if (!mNumberTextValid)
      {
         reserveString(Number::TextSize);
         Number::formatFloat(mStringValue, mFloatValue);
         mNumberTextValid = true;
      }
      return mStringValue;
   case TypeInternalInt:
      if (!mNumberTextValid)
      {
         reserveString(Number::TextSize);
         Number::formatInt(mStringValue, mIntValue);
         mNumberTextValid = true;
      }
      return mStringValue;
   default:
      return readBound(type, mDataPtr);
   }
}

void Dictionary::Entry::setBoundInt(S32 value)
{
   char text[Number::TextSize];
   Number::formatInt(text, value);
   writeBound(type, mDataPtr, text);
}

void Dictionary::Entry::setBoundFloat(F64 value)
{
   char text[Number::TextSize];
   Number::formatFloat(text, value);
   writeBound(type, mDataPtr, text);
}

void Dictionary::Entry::setStringValue(const char* value)
{
   if (!value)
      value = "";
   setStringValue(value, strLength(value));
}

void Dictionary::Entry::setStringValue(const char* value, U32 length)
{
   if (type >= 0)
   {
      writeBound(type, mDataPtr, value);
      return;
   }
   mPlainForm = NotPlain;
   // A short integer's plain text, the common case of a variable set from a text, is read in
   // one pass.
   U32 plainInteger;
   if (!Number::mayStartNumber(value))
   {
      // A word ("left", an object's name, the empty text) reads as 0 either way, without a
      // reader trying it.
      mFloatValue = 0.0;
      mIntValue = 0;
   }
   else if (Con::readShortPlainInteger(value, length, plainInteger))
   {
      mIntValue = S32(plainInteger);
      mFloatValue = F64(plainInteger);
      mPlainForm = IntegerText;
   }
   else if (length < MaxNumericTextLength)
   {
      F64 decimal;
      if (Number::readPointDecimal(value, decimal))
      {
         // A decimal with a point, the usual text of a float passed on, is read in one pass.
         mFloatValue = decimal;
         mIntValue = Number::clampToS32(S64(decimal));
      }
      else
      {
         // The leading digits are read once: the whole text when they are all of it, else the
         // integer atoi reads ("1.5" reads 1).
         S64 whole;
         const char* digitsEnd = Number::readLeadingInteger(value, whole);
         bool plain = digitsEnd && !*digitsEnd;
         mFloatValue = plain ? F64(whole) : strToDouble(value);
         mIntValue = digitsEnd ? Number::clampToS32(whole) : Con::textToInt(value);
         if (plain)
            mPlainForm = F64(mIntValue) == mFloatValue && Con::hasPlainIntegerForm(value) ? IntegerText : PlainDigits;
      }
   }
   else
   {
      mFloatValue = 0.0;
      mIntValue = 0;
   }
   type = TypeInternalString;
   // The value may lie in this entry's own buffer (a variable set from its own text); the
   // buffer is then already large enough, so it does not move and the copy may overlap.
   reserveString(length + 1);
   std::memmove(mStringValue, value, length + 1);
}

void Dictionary::Entry::bind(S32 consoleType, void* data)
{
   releaseString();
   type = consoleType;
   mDataPtr = data;
}

// ---- Dictionary ------------------------------------------------------------------------------

Dictionary::Dictionary(EvalState* state, Dictionary* ref) : mExprState(state)
{
   if (ref)
   {
      mHashTable = ref->mHashTable;
      return;
   }
   mHashTable = new HashTable;
   mHashTable->owner = this;
   mHashTable->size = InitialBucketCount;
   mHashTable->count = 0;
   mHashTable->removals = 0;
   mHashTable->localsOwner = nullptr;
   mHashTable->arrays = nullptr;
   mHashTable->arrayBucketCount = 0;
   mHashTable->arrayCount = 0;
   mHashTable->forgetRecentArrays();
   markUnused(*mHashTable);
   mHashTable->data = static_cast<Entry**>(Memory::alloc(sizeof(Entry*) * InitialBucketCount));
   std::fill_n(mHashTable->data, InitialBucketCount, nullptr);
}

Dictionary::~Dictionary()
{
   if (mHashTable->owner != this)
      return;
   reset();
   resetArrays(false);
   Memory::free(mHashTable->arrays);
   Memory::free(mHashTable->data);
   delete mHashTable;
}

Dictionary::Entry* Dictionary::find(const char* text, U32 hash)
{
   U32 baseLength, index;
   if (denseIndex(text, baseLength, index))
      return denseElement(text, baseLength, hash - index, index, false);
   linkPendingLocals();
   for (Entry* walk = mHashTable->data[bucketIndex(hash, mHashTable->size)]; walk; walk = walk->nextEntry)
      if (walk->mName == text || (walk->hash == hash && sameName(walk->mName, text)))
         return walk;
   return nullptr;
}

// FNV-1a over the name's bytes with ASCII letters lower-cased, so that names differing only in
// case hash alike. A name ending in digits ("%a123456", the names array accesses build) hashes
// its leading part and adds the number the digits spell, so that the elements of one array lie
// in neighbouring buckets: a loop over an array then walks the buckets, and the entries it
// made in order, instead of jumping across memory.
U32 Dictionary::hashName(const char* name)
{
   U32 hash = 2166136261u;
   U32 number = 0;
   for (const U8* p = reinterpret_cast<const U8*>(name);; p++)
   {
      U32 digit = U32(*p) - '0';
      if (digit < 10)
      {
         number = number * 10 + digit;
         continue;
      }
      if (!*p)
         return hash + number;
      // Digits inside the name belong to its leading part after all.
      hash = (hash ^ number ^ asciiToLower(*p)) * 16777619u;
      number = 0;
   }
}

Dictionary::Entry* Dictionary::findElement(const char* base, U32 hash, U32 index)
{
   linkPendingLocals();
   for (Entry* walk = mHashTable->data[bucketIndex(hash, mHashTable->size)]; walk; walk = walk->nextEntry)
      if (walk->hash == hash && isElementName(walk->mName, base, index))
         return walk;
   return nullptr;
}

bool Dictionary::joinElementName(char (&name)[ElementNameSize], const char* base, U32 baseLength, U32 index)
{
   if (baseLength + Number::TextSize > ElementNameSize)
      return false;
   std::memcpy(name, base, baseLength);
   Number::formatInt(name + baseLength, S32(index));
   return true;
}

Dictionary::Entry* Dictionary::addSparseElement(StringTableEntry base, U32 baseHash, U32 index)
{
   U32 hash = baseHash + index;
   if (Entry* existing = findElement(base, hash, index))
      return existing;
   char name[ElementNameSize];
   if (!joinElementName(name, base, strLength(base), index))
      return nullptr;
   return insert(name, hash, true);
}

Dictionary::Entry* Dictionary::lookup(StringTableEntry name)
{
   return find(name, hashName(name));
}

Dictionary::Entry* Dictionary::lookupText(const char* text)
{
   return find(text, hashName(text));
}

void Dictionary::grow()
{
   Entry* all = nullptr;
   for (S32 i = 0; i < mHashTable->size; i++)
   {
      Entry* walk = mHashTable->data[i];
      while (walk)
      {
         Entry* next = walk->nextEntry;
         walk->nextEntry = all;
         all = walk;
         walk = next;
      }
   }
   Memory::free(mHashTable->data);
   mHashTable->size = mHashTable->size * 4 - 1;
   mHashTable->data = static_cast<Entry**>(Memory::alloc(sizeof(Entry*) * U32(mHashTable->size)));
   std::fill_n(mHashTable->data, mHashTable->size, nullptr);
   markUnused(*mHashTable);
   while (all)
   {
      Entry* next = all->nextEntry;
      U32 index = bucketIndex(all->hash, mHashTable->size);
      all->nextEntry = mHashTable->data[index];
      mHashTable->data[index] = all;
      markUsed(*mHashTable, index);
      all = next;
   }
}

void Dictionary::linkEntry(Entry* entry)
{
   mHashTable->count++;
   if (mHashTable->size * 2 < mHashTable->count)
      grow();
   U32 index = bucketIndex(entry->hash, mHashTable->size);
   entry->nextEntry = mHashTable->data[index];
   mHashTable->data[index] = entry;
   markUsed(*mHashTable, index);
}

Dictionary::Entry* Dictionary::insert(const char* text, U32 hash, bool copyName)
{
   U32 baseLength, index;
   if (denseIndex(text, baseLength, index))
      return denseElement(text, baseLength, hash - index, index, true);
   linkPendingLocals();
   Entry* entry = makeEntry(text, hash, copyName);
   linkEntry(entry);
   return entry;
}

Dictionary::Entry* Dictionary::renameLocalRecord(Entry*& record, StringTableEntry name, U32 hash)
{
   if (!record)
   {
      record = new Entry(name, hash, false);
      record->mHome = Entry::HomeLocalRecord;
   }
   else
      record->rename(name, hash, false);
   return record;
}

void Dictionary::linkLocalRecord(Entry* record)
{
   linkEntry(record);
}

void Dictionary::linkPendingLocalsSlowly() const
{
   HashTable& table = *mHashTable;
   Interpreter::Run* owner = table.localsOwner;
   table.localsOwner = nullptr;
   Interpreter::linkRunLocals(*owner);
}

Dictionary::Entry* Dictionary::add(StringTableEntry name)
{
   return add(name, hashName(name));
}

Dictionary::Entry* Dictionary::add(StringTableEntry name, U32 hash)
{
   if (Entry* existing = find(name, hash))
      return existing;
   return insert(name, hash, false);
}

Dictionary::Entry* Dictionary::addText(const char* text)
{
   U32 hash = hashName(text);
   if (Entry* existing = find(text, hash))
      return existing;
   return insert(text, hash, true);
}

void Dictionary::remove(Entry* entry)
{
   // A running function's locals are reached by name from here on: after the removal it finds
   // its variables again.
   linkPendingLocals();
   if (entry->isDenseElement())
   {
      // The slot stays in its array, empty.
      entry->rename(nullptr, 0, false);
   }
   else
   {
      Entry** link = &mHashTable->data[bucketIndex(entry->hash, mHashTable->size)];
      while (*link && *link != entry)
         link = &(*link)->nextEntry;
      if (!*link)
         return;
      *link = entry->nextEntry;
      dropEntry(entry);
      mHashTable->count--;
   }
   mHashTable->removals++;
   Interpreter::forgetVariablesOf(mHashTable);
}

void Dictionary::freeEntries()
{
   if (mHashTable->arrayCount)
      resetArrays(true);
   // Buckets past the last entry are already empty.
   S32 remaining = mHashTable->count;
   for (S32 i = mHashTable->usedFrom; i <= mHashTable->usedTo && remaining > 0; i++)
   {
      Entry* walk = mHashTable->data[i];
      while (walk)
      {
         Entry* next = walk->nextEntry;
         dropEntry(walk);
         walk = next;
         remaining--;
      }
      mHashTable->data[i] = nullptr;
   }
   // The array keeps its larger allocation; only the first 15 buckets are used again.
   mHashTable->size = InitialBucketCount;
   mHashTable->count = 0;
   markUnused(*mHashTable);
}

void Dictionary::setVariable(StringTableEntry name, const char* value)
{
   add(name)->setStringValue(value);
}

const char* Dictionary::getVariable(StringTableEntry name, bool* valid)
{
   return getVariable(name, hashName(name), valid);
}

const char* Dictionary::getVariable(StringTableEntry name, U32 hash, bool* valid)
{
   if (Entry* entry = find(name, hash))
   {
      if (valid)
         *valid = true;
      return entry->getStringValue();
   }
   if (valid)
      *valid = false;
   if (gWarnUndefinedScriptVariables)
      Con::warnf(" *** Accessed undefined variable '%s'", name);
   return "";
}

void Dictionary::addVariable(const char* name, S32 type, void* dataPtr)
{
   StringTableEntry interned;
   if (name[0] == '$')
      interned = StringTable::insert(name);
   else
   {
      char* withSigil = static_cast<char*>(Memory::alloc(std::size_t(strLength(name)) + 2));
      withSigil[0] = '$';
      strCopy(withSigil + 1, name);
      interned = StringTable::insert(withSigil);
      Memory::free(withSigil);
   }
   add(interned)->bind(type, dataPtr);
}

void Dictionary::collectEntries(Vector<Entry*>& entries) const
{
   linkPendingLocals();
   for (S32 i = 0; i < mHashTable->size; i++)
      for (Entry* walk = mHashTable->data[i]; walk; walk = walk->nextEntry)
         entries.push_back(walk);
   if (mHashTable->arrayCount)
      collectDenseEntries(entries);
}

void Dictionary::exportVariables(const char* pattern, const char* fileName, bool append)
{
   Vector<Entry*> all;
   collectEntries(all);
   Vector<Entry*> sorted;
   for (Entry* entry : all)
      if (FindMatch::isMatch(pattern, entry->getName(), false))
         sorted.push_back(entry);
   if (sorted.empty())
      return;
   std::sort(sorted.begin(), sorted.end(),
             [](const Entry* a, const Entry* b) { return strCompareNoCase(a->mName, b->mName) < 0; });

   File file;
   if (fileName)
   {
      File::FileStatus status = file.open(fileName, append ? File::ReadWrite : File::Write);
      if (status == File::Ok && append)
         file.setPosition(S32(file.getSize()));
      if (file.getStatus() != File::Ok && file.getStatus() != File::EOS)
      {
         Con::errorf("Unable to open file '%s for writing.", fileName);
         return;
      }
   }
   const char* lineEnd = fileName ? "\r\n" : "";

   // Lines are sized to their content, so long values are never cut inside their literal.
   for (Entry* entry : sorted)
   {
      char* escaped = nullptr;
      const char* value;
      char number[Number::TextSize];
      if (entry->type == TypeInternalInt)
      {
         Number::formatInt(number, entry->getIntValue());
         value = number;
      }
      else if (entry->type == TypeInternalFloat)
      {
         Number::formatFloat(number, entry->getFloatValue());
         value = number;
      }
      else
      {
         escaped = escapeValue(entry->getStringValue());
         value = escaped;
      }
      const char* quote = escaped ? "\"" : "";
      U32 size = strLength(entry->mName) + strLength(value) + 16;
      char* line = static_cast<char*>(Memory::alloc(size));
      S32 length = strFormat(line, size, "%s = %s%s%s;%s", entry->mName, quote, value, quote, lineEnd);
      if (fileName)
         file.write(U32(length), line);
      else
         Con::printf("%s", line);
      Memory::free(line);
      Memory::free(escaped);
   }
}

void Dictionary::deleteVariables(const char* pattern)
{
   Vector<Entry*> all;
   collectEntries(all);
   for (Entry* entry : all)
      if (FindMatch::isMatch(pattern, entry->getName(), false))
         remove(entry);
}

// ---- Evaluation state ------------------------------------------------------------------------

EvalState::EvalState() : globalVars(this)
{
}

EvalState::~EvalState()
{
   while (!mFrames.empty())
      popFrame();
   for (Dictionary* frame : mFramePool)
      delete frame;
   globalVars.reset();
   while (gSpareEntries)
   {
      Dictionary::Entry* next = gSpareEntries->nextEntry;
      delete gSpareEntries;
      gSpareEntries = next;
   }
   gSpareEntryCount = 0;
   Dictionary::freeSpareChunks();
}

Dictionary* EvalState::makeFrame()
{
   return new Dictionary(this);
}

void EvalState::pushFrameRef(U32 index)
{
   Vector<Dictionary*>& all = frames();
   AssertFatal(index < all.size(), "EvalState::pushFrameRef - no frame at that index");
   all.push_back(new Dictionary(this, all[index]));
}

void EvalState::dropFrame(Dictionary* frame)
{
   delete frame;
}
