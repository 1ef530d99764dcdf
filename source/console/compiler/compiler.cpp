// The code generator's state (see compiler.h): constant tables, identifier patches,
// line breaks, the nesting guard and the held messages.
#include "console/compiler/compiler.h"

#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "console/compiler/ast.h"
#include "console/compiler/codeBlock.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/compilerArena.h"
#include "console/compiler/lineBreakTable.h"
#include "console/console.h"
#include "platform/numberConversion.h"
#include "core/asciiCase.h"
#include "core/doubledCapacity.h"
#include "core/memory.h"
#include "platform/platformStack.h"
#include "platform/platformString.h"

namespace
{
using namespace Compiler;

// Bytes a tagged string entry reserves at least: byte 1, a decimal tag number and a NUL.
constexpr U32 TaggedEntryLength = 7;

// The tables, flags and held messages below are those of the current session, so a nested
// compilation fills its own and leaves the interrupted one's alone.
Compiler::State& state()
{
   return CompileSession::current().compiler;
}

// FNV-1a of the text with ASCII letters lower-cased, so that texts equal in either sense hash
// alike. (The string table's own hash has too few distinct values for a table of many
// thousand entries.)
U32 hashIgnoringCase(const char* text)
{
   U32 hash = 2166136261u;
   for (; *text; text++)
      hash = (hash ^ asciiToLower(U8(*text))) * 16777619u;
   return hash;
}

bool textEquals(const char* a, const char* b, bool caseSensitive)
{
   return (caseSensitive ? strCompare(a, b) : strCompareNoCase(a, b)) == 0;
}

// The order added differs between records, so no two compare equal and the result does not depend
// on whether the sort is stable.
int compareRecords(const void* a, const void* b)
{
   // Records carry (offset, order added); sorting groups equal offsets in the order added.
   const U32* left = static_cast<const U32*>(a);
   const U32* right = static_cast<const U32*>(b);
   // Compared rather than subtracted, as the difference of two U32 values may not fit an int.
   for (U32 i = 0; i < 2; i++)
      if (left[i] != right[i])
         return left[i] < right[i] ? -1 : 1;
   return 0;
}

int compareGroupsNewestFirst(const void* a, const void* b)
{
   // Groups carry (order of their first ip, index of that record); the newest group first.
   U32 left = *static_cast<const U32*>(a);
   U32 right = *static_cast<const U32*>(b);
   return left == right ? 0 : (left > right ? -1 : 1);
}
} // namespace

// Rows are the type at hand and columns the type wanted, both in the order nothing, int, float,
// string, which the values of TypeReq must match. OpInvalid means that no instruction is emitted,
// as for a type converted to itself.
U32 Compiler::conversionOp(TypeReq from, TypeReq to)
{
   static const U32 kConversions[4][4] = {
      {OpInvalid, OpInvalid, OpInvalid, OpInvalid},
      {OpIntToNone, OpInvalid, OpIntToFloat, OpIntToStr},
      {OpFloatToNone, OpFloatToInt, OpInvalid, OpFloatToStr},
      {OpStrToNone, OpStrToInt, OpStrToFloat, OpInvalid},
   };
   return kConversions[from][to];
}

// ---- String table ------------------------------------------------------------------------------

CompilerStringTable::CompilerStringTable() : mTable({this}, InitialBucketCount, HashGrowth{2, 2, 1})
{
}

CompilerStringTable::~CompilerStringTable()
{
   Memory::free(mBytes);
}

void CompilerStringTable::reset()
{
   mTable.clear();
   // The chunks belong to the arena.
   mChunks.clear();
   // With the count at 0 the next entry gets handle 1 and opens a new chunk, so the count and
   // mChunks have to be cleared together.
   mEntryCount = 0;
   mRecords.clear();
   Memory::free(mBytes);
   mBytes = nullptr;
   mCapacity = 0;
   mTotalSize = 0;
}

// Only saves regrowing: findOrAdd() and build() enlarge the buffer themselves when it is too
// small.
void CompilerStringTable::reserve(U32 bytes)
{
   if (bytes > mCapacity)
      growBuffer(bytes);
}

// Takes 64 bits so that a caller's sum of the total and a new entry cannot wrap. The bytes may
// move here, which is why entries hold offsets and not pointers.
void CompilerStringTable::growBuffer(U64 bytes)
{
   const U32 capacity = doubledCapacity(mCapacity, bytes, 256);
   mBytes = static_cast<char*>(Memory::realloc(mBytes, capacity));
   mCapacity = capacity;
}

// One bit of the hash is given up to the tag flag, so a tagged and an untagged entry of the same
// text have different hashes.
U32 CompilerStringTable::hashText(const char* text, bool tag)
{
   return (hashIgnoringCase(text) & ~TagBit) | (tag ? TagBit : 0);
}

// A new entry starts at the running total, so offsets follow the order of adding. Without copy
// only the room is reserved and the pointer kept, and the text must stay in place until build().
// When case is ignored the entry found may be spelled otherwise: "foo" can yield the offset of an
// earlier "Foo".
CompilerStringTable::Entry& CompilerStringTable::findOrAdd(const char* text, bool caseSensitive, bool tag, bool copy)
{
   // The hash ignores case, so every entry equal to text in either sense (with the same tag
   // flag) shares its bucket; a new entry goes at the end of it.
   U32* link = mTable.findLink(hashText(text, tag), [&](U32 handle) {
      const Entry& entry = entryAt(handle);
      return entry.tagged == tag && textEquals(textOf(entry), text, caseSensitive);
   });
   // Handles count from 1, so a zero link means that the search ran off the end of the bucket.
   if (*link)
      return entryAt(*link);

   // The bytes the entry reserves, its NUL included.
   U32 length = strLength(text);
   // A tagged "ab" needs 3 bytes but reserves 7, leaving room to write a tag over it later; a
   // tagged text of 6 or more characters keeps its own length plus one.
   U32 reserved = length + 1;
   if (tag && reserved < TaggedEntryLength)
      reserved = TaggedEntryLength;
   // Entries live in chunks that stay where they are as the table grows, so the reference returned
   // outlasts later additions.
   if (mEntryCount % ChunkEntries == 0)
      mChunks.push_back(static_cast<Entry*>(arenaAlloc(ChunkEntries * sizeof(Entry))));
   U32 handle = ++mEntryCount;
   Entry& entry = entryAt(handle);
   entry.start = mTotalSize;
   entry.record = 0;
   entry.tagged = tag;
   if (copy)
   {
      // The total also counts texts kept by pointer, whose bytes are not written yet, so the
      // buffer may have to grow past such gaps; build() fills them.
      if (U64(mTotalSize) + reserved > mCapacity)
         growBuffer(U64(mTotalSize) + reserved);
      std::memcpy(mBytes + mTotalSize, text, length);
      std::memset(mBytes + mTotalSize + length, 0, reserved - length);
   }
   else
   {
      mRecords.push_back({text, 0});
      // The record's index plus one, since 0 stands for no record.
      entry.record = mRecords.size();
   }
   // The link found above still holds, because nothing since the search has changed mTable.
   mTable.insertAt(link, handle);
   mTotalSize += reserved;
   return entry;
}

U32 CompilerStringTable::add(const char* text, bool caseSensitive, bool tag)
{
   return findOrAdd(text, caseSensitive, tag, true).start;
}

U32 CompilerStringTable::addLasting(const char* text, bool caseSensitive, bool tag)
{
   return findOrAdd(text, caseSensitive, tag, false).start;
}

// The word belongs to the entry: it starts at 0, and a later call that finds the same entry gets
// the same word, with whatever was stored there.
U32 CompilerStringTable::addLasting(const char* text, bool caseSensitive, U32*& word)
{
   Entry& entry = findOrAdd(text, caseSensitive, false, false);
   if (!entry.record)
   {
      // A copied text found again: its record holds the word alone.
      mRecords.push_back({nullptr, 0});
      entry.record = mRecords.size();
   }
   word = &mRecords[entry.record - 1].word;
   return entry.start;
}

// The text is formatted in a local buffer, so it has to go through add(), which copies it, and not
// addLasting().
U32 CompilerStringTable::addIntString(S32 value)
{
   char text[Number::TextSize];
   Number::formatInt(text, value);
   return add(text);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
   char text[Number::TextSize];
   Number::formatFloat(text, value);
   return add(text);
}

// Hands the caller the finished bytes, cut to the total size, and leaves the table empty for
// reuse. An empty table gives null.
char* CompilerStringTable::build()
{
   if (!mTotalSize)
      return nullptr;
   // Texts kept by pointer raised the total without growing the buffer.
   if (mTotalSize > mCapacity)
      growBuffer(mTotalSize);
   // The texts kept by pointer go in now, each with the zeros after it; the copied ones are
   // there already.
   for (U32 handle = 1; handle <= mEntryCount; handle++)
   {
      const Entry& entry = entryAt(handle);
      // Null for a copied text, including one whose record was made only to hold a word.
      const char* kept = entry.record ? mRecords[entry.record - 1].text : nullptr;
      if (!kept)
         continue;
      U32 length = strLength(kept);
      // Entries lie back to back in handle order, so each ends where the next starts. A tagged
      // text of 2 characters at offset 10 ends at 17, and 5 zeros follow it.
      U32 end = handle < mEntryCount ? entryAt(handle + 1).start : mTotalSize;
      std::memcpy(mBytes + entry.start, kept, length);
      std::memset(mBytes + entry.start + length, 0, end - entry.start - length);
   }
   char* buffer = static_cast<char*>(Memory::realloc(mBytes, mTotalSize));
   // The buffer is the caller's now; reset() would free it if the pointer were left here.
   mBytes = nullptr;
   reset();
   return buffer;
}

// ---- Float table -------------------------------------------------------------------------------

namespace
{
// The float index's slot for a value: equal values (0 and -0 included) hash alike. NaN equals
// nothing, so each NaN is a value of its own wherever it lands.
U32 floatSlot(F64 value, U32 slotCount)
{
   U64 bits = 0;
   if (value != 0)
      std::memcpy(&bits, &value, sizeof(bits));
   // Doubles such as 1.0 and 2.0 differ only in their high bits, so the slot is taken from the
   // upper half of the product, where those bits have an effect. The mask needs slotCount to be a
   // power of two, which growIndex() keeps by doubling from 64.
   bits *= 0x9E3779B97F4A7C15ull;
   return U32(bits >> 32) & (slotCount - 1);
}
} // namespace

void CompilerFloatTable::growIndex()
{
   mIndex.resize(mIndex.empty() ? 64 : mIndex.size() * 2);
   // A value's slot depends on the index size, so the old slots mean nothing now and the values
   // are all placed afresh. They need no comparing, having been told apart when added.
   for (U32& slot : mIndex)
      slot = 0;
   for (U32 i = 0; i < mValues.size(); i++)
   {
      U32 slot = floatSlot(mValues[i], mIndex.size());
      while (mIndex[slot])
         slot = (slot + 1) & (mIndex.size() - 1);
      mIndex[slot] = i + 1;
   }
}

U32 CompilerFloatTable::add(F64 value)
{
   // Growing comes before the slot is worked out, as it moves the slots. It keeps the index at
   // most half full, so probing meets a free slot: the 33rd value makes 66 > 64 and the index
   // becomes 128.
   if ((mValues.size() + 1) * 2 > mIndex.size())
      growIndex();
   U32 slot = floatSlot(value, mIndex.size());
   // Slots hold the value's index plus one, with 0 for free; probing wraps round at the end.
   for (; mIndex[slot]; slot = (slot + 1) & (mIndex.size() - 1))
      if (mValues[mIndex[slot] - 1] == value)
         return mIndex[slot] - 1;
   mValues.push_back(value);
   mIndex[slot] = mValues.size();
   return mValues.size() - 1;
}

// The caller gets a new[] array of its own; unlike the string table's build(), this leaves the
// table as it was.
F64* CompilerFloatTable::build() const
{
   if (mValues.empty())
      return nullptr;
   F64* values = new F64[mValues.size()];
   for (U32 i = 0; i < mValues.size(); i++)
      values[i] = mValues[i];
   return values;
}

// ---- Identifier table --------------------------------------------------------------------------

Vector<U32> IdentTable::getFileWords() const
{
   // The words are the number of groups, then for each group its string offset, its count of ips
   // and the ips. Records (offset 5, ip 10), (9, 20), (5, 30), (5, 40), added in that order, give
   // 2, 9, 1, 20, 5, 3, 10, 40, 30. Without records the result is a single 0.
   Vector<U32> words;
   words.push_back(0);
   if (mRecords.empty())
      return words;

   // Sort (offset, order added) pairs so that each group's ips lie together in the order
   // they were added.
   Vector<U32> sorted;
   sorted.setSize(mRecords.size() * 2);
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      sorted[i * 2] = mRecords[i].offset;
      sorted[i * 2 + 1] = i;
   }
   sortElements(sorted.address(), mRecords.size(), 2 * sizeof(U32), compareRecords);

   // Each group's first record, newest group first.
   Vector<U32> groups;
   for (U32 i = 0; i < mRecords.size(); i++)
      if (i == 0 || sorted[i * 2] != sorted[(i - 1) * 2])
      {
         // The sort put the group's earliest record first, so this is the order in which its
         // offset first appeared.
         groups.push_back(sorted[i * 2 + 1]);
         groups.push_back(i);
      }
   sortElements(groups.address(), groups.size() / 2, 2 * sizeof(U32), compareGroupsNewestFirst);

   words[0] = groups.size() / 2;
   for (U32 g = 0; g < groups.size(); g += 2)
   {
      U32 first = groups[g + 1];
      U32 end = first + 1;
      // The groups were reordered but sorted was not, so a group's records still run on from first
      // until the offset changes.
      while (end < mRecords.size() && sorted[end * 2] == sorted[first * 2])
         end++;
      words.push_back(sorted[first * 2]);
      words.push_back(end - first);
      // The first ip, then the later ones newest first.
      words.push_back(mRecords[sorted[first * 2 + 1]].ip);
      for (U32 i = end - 1; i > first; i--)
         words.push_back(mRecords[sorted[i * 2 + 1]].ip);
   }
   return words;
}

// ---- Tables of the compilation -----------------------------------------------------------------

CompilerStringTable& Compiler::getGlobalStringTable()
{
   return state().globalStrings;
}

CompilerStringTable& Compiler::getFunctionStringTable()
{
   return state().functionStrings;
}

CompilerFloatTable& Compiler::getGlobalFloatTable()
{
   return state().globalFloats;
}

CompilerFloatTable& Compiler::getFunctionFloatTable()
{
   return state().functionFloats;
}

CompilerStringTable& Compiler::getCurrentStringTable()
{
   return state().inFunction ? state().functionStrings : state().globalStrings;
}

CompilerFloatTable& Compiler::getCurrentFloatTable()
{
   return state().inFunction ? state().functionFloats : state().globalFloats;
}

// Chooses what getCurrentStringTable() and getCurrentFloatTable() return; resetTables() goes back
// to the global pair.
void Compiler::useFunctionTables(bool inFunction)
{
   state().inFunction = inFunction;
}

IdentTable& Compiler::getIdentTable()
{
   return state().idents;
}

// The identifier block and the held messages with their flag are left alone, so they carry over a
// reset.
void Compiler::resetTables()
{
   Compiler::State& s = state();
   s.globalStrings.reset();
   s.functionStrings.reset();
   s.globalFloats.reset();
   s.functionFloats.reset();
   s.inFunction = false;
   s.idents.reset();
   s.breakLineCount = 0;
   s.breakLines = nullptr;
   s.breakLineIndex = 0;
   s.pass = Precompiling;
   s.nestingError[Precompiling] = s.nestingError[Compiling] = false;
}

// ---- Identifiers -------------------------------------------------------------------------------

void Compiler::setIdentBlock(CodeBlock* block)
{
   state().identBlock = block;
}

// Identifiers go into the global strings even while the function tables are in use, matching
// compileIdent().
void Compiler::precompileIdent(StringTableEntry ident)
{
   if (ident)
      state().globalStrings.addLasting(ident);
}

// Returns the word to put in the code at ip. With a block set, the block supplies it; otherwise
// the word is 0 and ip is recorded under the text's offset, for getFileWords() to list.
U32 Compiler::compileIdent(StringTableEntry ident, U32 ip)
{
   if (!ident)
      return 0;
   Compiler::State& s = state();
   if (s.identBlock)
      return s.identBlock->identWordFor(ident);
   s.idents.add(s.globalStrings.addLasting(ident, false), ip);
   return 0;
}

// ---- Line breaks -------------------------------------------------------------------------------

void Compiler::addBreakCount()
{
   // The count made here is the limit addBreakLine() keeps to.
   state().breakLineCount++;
}

U32 Compiler::getBreakLineCount()
{
   return state().breakLineCount;
}

void Compiler::setBreakLineStorage(LineBreakTable* lines)
{
   state().breakLines = lines;
}

void Compiler::addBreakLine(S32 line, U32 ip)
{
   Compiler::State& s = state();
   // A pass that went further than its count (only after a nesting error) records nothing.
   if (!s.breakLines || s.breakLineIndex >= s.breakLineCount)
      return;
   s.breakLines->append(U32(line), ip);
   s.breakLineIndex++;
}

// ---- Passes over the tree ----------------------------------------------------------------------

U32 Compiler::precompileBlock(StmtNode* list, U32 loopCount)
{
   U32 size = 0;
   for (StmtNode* walk = list; walk && roomToNest(walk); walk = walk->next)
      size += walk->precompileStmt(loopCount);
   return size;
}

// Each statement returns the ip after its own code, where the next one starts; an empty list
// returns ip unchanged.
U32 Compiler::compileBlock(StmtNode* list, U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
   for (StmtNode* walk = list; walk && roomToNest(walk); walk = walk->next)
      ip = walk->compileStmt(codeStream, ip, continuePoint, breakPoint);
   return ip;
}

U32 Compiler::precompileExpr(ExprNode* expr, TypeReq type)
{
   return roomToNest(expr) ? expr->precompile(type) : 0;
}

U32 Compiler::compileExpr(ExprNode* expr, U32* codeStream, U32 ip, TypeReq type)
{
   return roomToNest(expr) ? expr->compile(codeStream, ip, type) : ip;
}

// Asks the same table as compileConversion(), so the size counted here equals the words written
// there.
U32 Compiler::precompileConversion(TypeReq from, TypeReq to)
{
   return conversionOp(from, to) == OpInvalid ? 0 : 1;
}

U32 Compiler::compileConversion(TypeReq from, TypeReq to, U32* codeStream, U32 ip)
{
   U32 op = conversionOp(from, to);
   if (op != OpInvalid)
      codeStream[ip++] = op;
   return ip;
}

// Everything but an integer, strings included, is tested as a float. The same result must go to
// the jump helpers below, so that the jump reads the stack the test value was put on.
TypeReq Compiler::getTestType(ExprNode* test)
{
   return test->getPreferredType() == TypeReqInt ? TypeReqInt : TypeReqFloat;
}

U32 Compiler::getJumpIfFalseOp(TypeReq testType)
{
   return testType == TypeReqInt ? OpJumpIfFalse : OpJumpIfFloatFalse;
}

U32 Compiler::getJumpIfTrueOp(TypeReq testType)
{
   return testType == TypeReqInt ? OpJumpIfTrue : OpJumpIfFloatTrue;
}

const char* Compiler::getNodeFileName(const StmtNode* node)
{
   return node && node->fileName ? node->fileName : "<input>";
}

// ---- Nesting -----------------------------------------------------------------------------------

void Compiler::beginPass(Pass pass)
{
   state().pass = pass;
}

// Called before descending into a node. The first failure marks the pass, and from then on each
// call in that pass returns false, so the recursion unwinds quickly and the error is reported
// once.
bool Compiler::roomToNest(const StmtNode* node)
{
   Compiler::State& s = state();
   bool& failed = s.nestingError[s.pass];
   // The stack grows downwards, so there is room while the position is above the limit.
   if (!failed && Platform::currentStackPosition() > Platform::getStackLimit(Platform::StackReserve))
      return true;
   if (!failed)
      errorf("%s (%d): script nested too deeply to compile.", getNodeFileName(node), node->lineNumber);
   failed = true;
   return false;
}

bool Compiler::hadNestingError()
{
   return state().nestingError[Precompiling] || state().nestingError[Compiling];
}

bool Compiler::hadNestingError(Pass pass)
{
   return state().nestingError[pass];
}

// ---- Messages ----------------------------------------------------------------------------------

namespace
{
// The text is already formatted, so it goes through "%s"; a percent sign in it would otherwise be
// read as a format.
void printMessage(ConsoleLogEntry::Level level, const char* text)
{
   if (level == ConsoleLogEntry::Error)
      Con::errorf(ConsoleLogEntry::General, "%s", text);
   else
      Con::warnf(ConsoleLogEntry::General, "%s", text);
}

void report(ConsoleLogEntry::Level level, const char* format, va_list args)
{
   Compiler::State& s = state();
   char text[Log::MaxLineLength];
   strFormatV(text, sizeof(text), format, args);
   if (!s.holding)
   {
      printMessage(level, text);
      return;
   }
   U32 length = strLength(text);
   // The formatted text is on the stack, so a held message needs its own copy, which
   // releaseMessages() frees.
   char* copy = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(copy, text, length + 1);
   s.heldMessages.push_back({level, s.pass, copy});
}
} // namespace

void Compiler::warnf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   report(ConsoleLogEntry::Warning, format, args);
   va_end(args);
}

void Compiler::errorf(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   report(ConsoleLogEntry::Error, format, args);
   va_end(args);
}

void Compiler::holdMessages()
{
   state().holding = true;
}

// Ends the holding and frees the messages whether or not they are shown.
void Compiler::releaseMessages(bool show)
{
   Compiler::State& s = state();
   s.holding = false;
   // Messages of the two passes may be held interleaved; they are shown precompile first, each
   // pass in the order reported. Held as C1, P1, C2, they print as P1, C1, C2. After a nesting
   // error in the precompile pass those of the compile pass are dropped.
   for (Pass pass : {Precompiling, Compiling})
      for (const Compiler::State::HeldMessage& message : s.heldMessages)
         if (show && message.pass == pass && (pass == Precompiling || !s.nestingError[Precompiling]))
            printMessage(message.level, message.text);
   for (const Compiler::State::HeldMessage& message : s.heldMessages)
      Memory::free(message.text);
   s.heldMessages.clear();
}
