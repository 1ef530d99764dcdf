// The code generator's shared state: the type requests of expressions, the string and float
// constant tables (global and per-function), the identifier patch table, the line-break
// table, the identifier word hook, the nesting guard of the two passes over the syntax tree,
// and the messages of code generation. The state is part of the compilation session
// (compileSession.h); these functions use the current session's, and CodeBlock resets it
// before each compilation.
#pragma once

#include "console/compiler/opcodes.h"
#include "core/chainedHashTable.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/log.h"
#include "platform/types.h"

class CodeBlock;
class LineBreakTable;
struct ExprNode;
struct StmtNode;

namespace Compiler
{
// What a parent wants an expression to leave behind.
enum TypeReq : U32
{
   TypeReqNone = 0,
   TypeReqInt = 1, // on the integer stack (signed 64-bit)
   TypeReqFloat = 2, // on the float stack
   TypeReqString = 3, // as the current string
};

// The opcode that turns a value of type from into type to, or OpInvalid when they are equal.
U32 conversionOp(TypeReq from, TypeReq to);

// String constants laid out at byte offsets of one buffer, which the table fills as entries
// are added (a text the table keeps a pointer to is copied in when the table is built).
// Entries live in the compiler arena.
class CompilerStringTable
{
public:
   CompilerStringTable();
   ~CompilerStringTable();
   CompilerStringTable(const CompilerStringTable&) = delete;
   CompilerStringTable& operator=(const CompilerStringTable&) = delete;

   // The offset of an entry with the same tag flag and equal text (compared with or without
   // case), else of a new entry appended at the end. A tagged entry takes at least 7 bytes, so
   // that the interpreter can rewrite it in place as byte 1 and a decimal tag number.
   U32 add(const char* text, bool caseSensitive = true, bool tag = false);
   // As add, keeping a pointer to text instead of a copy: text must stay unchanged until the
   // compilation ends (a scanner token in the arena, an interned identifier). A large string
   // literal then exists once in the compiler, not twice.
   U32 addLasting(const char* text, bool caseSensitive = true, bool tag = false);
   // As addLasting, and word names a number kept beside the entry for the caller, 0 until the
   // caller sets it (the identifier words of a compilation in memory); word stays valid until
   // the next entry is added.
   U32 addLasting(const char* text, bool caseSensitive, U32*& word);
   // The text of the value (Number::formatInt, Number::formatFloat), added case-sensitively and
   // untagged.
   U32 addIntString(S32 value);
   U32 addFloatString(F64 value);

   void reset();
   // Room for bytes bytes of entries before the buffer grows; the room nothing fills is never
   // touched, and build gives back what is left over.
   void reserve(U32 bytes);
   U32 getTotalSize() const { return mTotalSize; }
   // The buffer of the total size holding every entry at its offset, zero after each entry's
   // text (Memory::alloc, the caller's to free); null when the table is empty. The table is
   // empty afterwards.
   char* build();

private:
   // One for every constant of a script, so it is kept small: 12 bytes. A copied text (a
   // number's, mostly) lies in the buffer at its entry's offset; a text kept by pointer (an
   // identifier, a string literal) and the caller's word lie in a record of the entry's own.
   // The hash is not kept: a look-up compares the texts of its bucket's few entries, and the
   // buckets, when they grow, hash each text again.
   struct Entry
   {
      U32 nextInBucket; // the next entry's handle, in offset order; 0 ends the chain
      U32 start;
      U32 record : 31; // index + 1 of the entry's record; 0 for none
      U32 tagged : 1;
   };
   static_assert(sizeof(Entry) == 12, "a constant-table entry stays small");
   struct Record
   {
      const char* text; // null when the text lies in the buffer
      U32 word; // the caller's number, 0 until set
   };
   static constexpr U32 TagBit = 0x80000000u;
   // Entries are made in chunks of the arena, so that they are never moved or copied as they
   // grow in number; a handle is an entry's index + 1.
   static constexpr U32 ChunkShift = 8;
   static constexpr U32 ChunkEntries = 1 << ChunkShift;
   struct HandleLinks
   {
      using Handle = U32;
      static constexpr U32 None = 0;

      CompilerStringTable* table;

      U32& next(U32 handle) const { return table->entryAt(handle).nextInBucket; }
      U64 hashOf(U32 handle) const
      {
         const Entry& entry = table->entryAt(handle);
         return hashText(table->textOf(entry), entry.tagged);
      }
   };
   // Buckets at first; their number about doubles whenever the entries outnumber them twice
   // over, so that a lookup stays short however many constants a script has.
   static constexpr U32 InitialBucketCount = 256;

   // The hash of a text, ignoring case, with TagBit for a tagged entry.
   static U32 hashText(const char* text, bool tag);
   Entry& entryAt(U32 handle) const { return mChunks[(handle - 1) >> ChunkShift][(handle - 1) & (ChunkEntries - 1)]; }
   const char* textOf(const Entry& entry) const
   {
      const char* kept = entry.record ? mRecords[entry.record - 1].text : nullptr;
      return kept ? kept : mBytes + entry.start;
   }
   // The entry for text, made when missing; a new entry copies text into the buffer when asked.
   Entry& findOrAdd(const char* text, bool caseSensitive, bool tag, bool copy);
   // The buffer with room for at least bytes bytes, keeping what it holds.
   void growBuffer(U64 bytes);

   ChainedHashTable<HandleLinks> mTable;
   Vector<Entry*> mChunks;
   U32 mEntryCount = 0;
   Vector<Record> mRecords;
   char* mBytes = nullptr; // Memory::alloc
   U32 mCapacity = 0;
   U32 mTotalSize = 0;
};

// Float constants by index.
class CompilerFloatTable
{
public:
   // The index of an exactly equal value, else of a new one appended.
   U32 add(F64 value);
   void reset()
   {
      mValues.clear();
      mIndex.clear();
   }
   U32 getCount() const { return mValues.size(); }
   // A new[] array of the values in index order; null when the table is empty.
   F64* build() const;

private:
   // Rebuilds the index with room for twice the values.
   void growIndex();

   Vector<F64> mValues;
   // Open-addressed index of mValues by value: each slot holds an index + 1, or 0 when free.
   // Its size is a power of two at least twice the number of values.
   Vector<U32> mIndex;
};

// The code words naming each identifier of a compiled-script file, grouped by the global
// string table offset of the name. A new offset starts a group at the head of the group
// list; a further ip of a group goes right after that group's first ip.
class IdentTable
{
public:
   void add(U32 stringOffset, U32 ip) { mRecords.push_back({stringOffset, ip}); }
   void reset() { mRecords.clear(); }
   // The table as a compiled-script file holds it: the group count, then per group the
   // string offset, the number of ips and the ips.
   Vector<U32> getFileWords() const;

private:
   struct Record
   {
      U32 offset;
      U32 ip;
   };
   Vector<Record> mRecords; // in the order added
};

// The pass that walks the tree now (see beginPass).
enum Pass : U32
{
   Precompiling,
   Compiling,
};

// The code generator's state of one compilation.
struct State
{
   CompilerStringTable globalStrings;
   CompilerStringTable functionStrings;
   CompilerFloatTable globalFloats;
   CompilerFloatTable functionFloats;
   bool inFunction = false;
   IdentTable idents;
   CodeBlock* identBlock = nullptr;
   U32 breakLineCount = 0;
   LineBreakTable* breakLines = nullptr;
   U32 breakLineIndex = 0;
   Pass pass = Precompiling;
   bool nestingError[2] = {false, false};
   struct HeldMessage
   {
      ConsoleLogEntry::Level level;
      Pass pass;
      char* text; // Memory::alloc
   };
   bool holding = false;
   Vector<HeldMessage> heldMessages;
};

// ---- Tables of the compilation ---------------------------------------------------------------

CompilerStringTable& getGlobalStringTable();
CompilerStringTable& getFunctionStringTable();
CompilerFloatTable& getGlobalFloatTable();
CompilerFloatTable& getFunctionFloatTable();
// The tables constants go to: the function tables while a function body is compiled, else
// the global ones.
CompilerStringTable& getCurrentStringTable();
CompilerFloatTable& getCurrentFloatTable();
void useFunctionTables(bool inFunction);
IdentTable& getIdentTable();

// Empties every table, selects the global tables, zeroes the line-break counter and index
// and clears the nesting errors: the start of each compilation.
void resetTables();

// ---- Identifiers -------------------------------------------------------------------------------

// The block compiled in memory whose own words name the identifiers, or null when compiling
// for a compiled-script file, whose identifiers are recorded in the patch table with words 0.
void setIdentBlock(CodeBlock* block);

// The precompile pass adds every identifier to the global string table.
void precompileIdent(StringTableEntry ident);
// The identifier word at ip (see setIdentBlock); 0 for no identifier.
U32 compileIdent(StringTableEntry ident, U32 ip);
// Writes the identifier word at ip and returns the next ip.
inline U32 emitIdent(StringTableEntry ident, U32* codeStream, U32 ip)
{
   codeStream[ip] = compileIdent(ident, ip);
   return ip + 1;
}

// ---- Line breaks -------------------------------------------------------------------------------

// The precompile pass counts entries, the compile pass fills them in order into the storage
// given (two words each: line, ip). Setting the storage keeps the index of the next entry
// (resetTables zeroes it), so that storage which grows while the code is generated can be
// given again.
void addBreakCount();
U32 getBreakLineCount();
void setBreakLineStorage(LineBreakTable* lines);
void addBreakLine(S32 line, U32 ip);

// ---- Passes over the tree ----------------------------------------------------------------------

// A statement list (walked through next): its total size, and its code written from ip
// (returning the next ip).
U32 precompileBlock(StmtNode* list, U32 loopCount);
U32 compileBlock(StmtNode* list, U32* codeStream, U32 ip, U32 continuePoint, U32 breakPoint);
// One nested expression of a node; a tree too deep for the stack gives no code (see
// roomToNest).
U32 precompileExpr(ExprNode* expr, TypeReq type);
U32 compileExpr(ExprNode* expr, U32* codeStream, U32 ip, TypeReq type);
// The conversion of a value of type from to the request: its size, and its word written.
U32 precompileConversion(TypeReq from, TypeReq to);
U32 compileConversion(TypeReq from, TypeReq to, U32* codeStream, U32 ip);

// The request of the test of an if, loop or conditional: an integer test when the test
// prefers integers, else a float test; and the jumps that pop and test it.
TypeReq getTestType(ExprNode* test);
U32 getJumpIfFalseOp(TypeReq testType);
U32 getJumpIfTrueOp(TypeReq testType);

// The file name a node's compile-time messages give: "<input>" for text without a name (or
// no node).
const char* getNodeFileName(const StmtNode* node);

// ---- Nesting -----------------------------------------------------------------------------------

// Sets the pass that walks the tree now. A compilation that generates code while it parses
// runs both passes over each declaration in turn; each pass keeps its own nesting error.
void beginPass(Pass pass);

// False, with the error reported once for the pass, when one more nested node would bring the
// C++ stack too close to its end. The pass then stops descending and the compilation fails.
bool roomToNest(const StmtNode* node);
// A nesting error of either pass, or of the one given.
bool hadNestingError();
bool hadNestingError(Pass pass);

// ---- Messages ----------------------------------------------------------------------------------

// A warning or an error of code generation, printed at once unless messages are held.
void warnf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Holds the messages of code generation, each with its pass, from now until releaseMessages.
// Code generated while the text is parsed must say only what generating the whole tree after
// the parse said: nothing for a text with a syntax error, and every precompile message
// before any compile message.
void holdMessages();
// Prints the held messages when show is set (those of the compile pass only when the
// precompile pass had no nesting error, as the compile pass then never ran), and prints
// later messages at once again.
void releaseMessages(bool show);
} // namespace Compiler
