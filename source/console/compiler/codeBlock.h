// CodeBlock: one compiled script unit (code words, string and float tables, line-break
// pairs), made by compiling source into a compiled-script file, by reading such a file back,
// or by compiling text in memory and running it at once. Named blocks stay in one global list;
// script functions declared by a block hold it alive through its reference count.
//
// Code words stay 32 bits wide on every platform. Words that must name something in memory
// hold indices into tables of the block: identifier words index the block's identifiers (0
// for none), and a function call the interpreter has resolved holds an index into the block's
// call entries. Compiled-script files keep the identifier words 0 and list their ips instead.
#pragma once

#include "console/compiler/lineBreakTable.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "platform/types.h"

class Stream;
struct StmtNode;

class CodeBlock
{
public:
   // The version word at the start of every compiled-script file.
   static constexpr U32 DSOVersion = 41;

   CodeBlock();
   // Unlinks a named block, takes out its breakpoints and tells the debugger; frees the tables.
   ~CodeBlock();
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   // Interned file name, relative to the startup or current folder when it lies below one of
   // them; null for text without a name.
   StringTableEntry name = nullptr;
   StringTableEntry fullPath = nullptr;
   // The first folder of the name, or null.
   StringTableEntry modPath = nullptr;
   // The string tables (Memory::alloc).
   char* globalStrings = nullptr;
   char* functionStrings = nullptr;
   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;
   // codeSize words: in the heap, or in a page mapping of its own when large.
   U32* code = nullptr;
   U32 codeSize = 0;
   // (line, ip) pairs sorted by ip; once the block is readied to run, each with the opcode
   // the code has at its ip. A compilation keeps the table it made the pairs in, cut to size.
   LineBreakTable lineBreaks;
   // Breakable lines as a run-length list: gap, run, gap, run ... (a gap may step back).
   U32 breakListSize = 0;
   S32* breakList = nullptr;
   CodeBlock* nextFile = nullptr;
   // The name up to its first "/"; the empty string when there is none or for text compiled
   // in memory.
   StringTableEntry mRoot;
   S32 refCount = 0;

   U32 globalStringsSize = 0;
   U32 functionStringsSize = 0;
   U32 globalFloatCount = 0;
   U32 functionFloatCount = 0;

   // ---- Words that name things in memory -------------------------------------------------

   // The identifier an identifier word names (null for 0 or a word out of range).
   StringTableEntry getIdent(U32 word) const { return word < mIdents.size() ? mIdents[word].name : nullptr; }
   // The word for a resolved call's namespace entry, and the entry of such a word (null for a
   // word out of range).
   U32 addCallEntry(Namespace::Entry* entry);
   Namespace::Entry* getCallEntry(U32 word) const;
   // A resolved call site: the entry, the namespace it was looked up in and the namespaces'
   // cache sequence then; the interpreter looks again once namespaces or packages change. With
   // the entry's block slot count when the entry is a script function with code, which the
   // interpreter runs itself (0 otherwise): while the sequence holds, so does the entry.
   struct CallSite
   {
      Namespace::Entry* entry;
      Namespace* lookupNamespace;
      U32 sequence;
      U32 scriptSlots;
      // For such an entry, what a call of it passing one value binds without reading the
      // function's declaration: the parameters it declares, and the first one's name, hash and
      // slot when that parameter is a local that lives in its slot (no name otherwise).
      U32 parameterCount = 0;
      U32 firstParameterSlot = 0;
      StringTableEntry firstParameterName = nullptr;
      U32 firstParameterHash = 0;
      // The members that every run starts with (the first part of the interpreter's run,
      // Interpreter::Run); for such an entry, those that every direct call's run of it starts
      // with, which the set-up copies as one piece.
      struct RunStart
      {
         CodeBlock* block;
         U32* code;
         char* strings;
         const F64* floats;
         StringTableEntry functionName;
         Namespace* thisNamespace;
         StringTableEntry packageName;
         // The block's slot of each identifier word (CodeBlock::getSlotsByWord).
         const U32* slotsByWord;
         bool noCalls;
         // The caller reads the result as a float (see NumberResult).
         bool wantsNumber;
         // The caller drops the result: nothing reads the run's final text.
         bool resultDropped;
         // A script function's run defers pushing its frame while its locals live in its slots
         // (see EvalState::frames); until the frame is pushed it keeps the position that
         // notePosition would have recorded there, as its ip + 1 (0 for none). A run's start
         // sets every member; no member has a default of its own, so that the interpreter's
         // thousand idle call records are never written at start and stay in untouched zero
         // pages.
         bool frameDeferred;
         U32 positionIpPlusOne;
      } runStart = {};
   };
   U32 addCallSite(const CallSite& site);
   // Null for a word out of range; inline, as every script call reads its site.
   CallSite* getCallSite(U32 word) { return word && word < mCallEntries.size() ? &mCallEntries.inRange(word) : nullptr; }

   // While the block is compiled in memory: its own word for an identifier, made on first use.
   U32 identWordFor(StringTableEntry ident);

   // ---- Variables resolved when the block is loaded ---------------------------------------

   // Every local ('%') identifier of the block has a slot: a run keeps the variables it
   // selects by name in its frame's slots, so that later uses skip the name look-up.
   static constexpr U32 NoSlot = ~U32(0);
   U32 getLocalSlot(U32 identWord) const
   {
      U32 slot = identWord < mLocalSlots.size() ? mLocalSlots.inRange(identWord) : mLocalSlotCount;
      return slot == mLocalSlotCount ? NoSlot : slot;
   }
   // A run reserves one slot more than the block has locals: that last slot is never filled,
   // and every identifier word that names no local has it in getSlotsByWord.
   U32 getLocalSlotCount() const { return mLocalSlotCount + 1; }
   // The slot of every identifier word, indexed without a check by the words of the code (all
   // of which the block holds).
   const U32* getSlotsByWord() const { return mLocalSlots.address(); }
   // A global ('$') identifier's variable as last found, with the global table's removal
   // count then; null for other words.
   struct GlobalVariableCache
   {
      Dictionary::Entry* entry;
      U32 removals;
   };
   GlobalVariableCache* getGlobalCache(U32 identWord)
   {
      return identWord < mGlobalCaches.size() && mGlobalCaches.inRange(identWord).removals != NoSlot
                ? &mGlobalCaches.inRange(identWord)
                : nullptr;
   }

   // An identifier's name with its Dictionary::hashName, found once when the block is loaded
   // (parameters are bound by it). For a variable name that is the base of array elements
   // ('%a' of '%a[%i]') the hash finds an element without building its name; a name ending in
   // a digit is no such base, as its digits would join the index's.
   struct IdentName
   {
      StringTableEntry name;
      U32 hash;
      U32 length;
      bool arrayBase;
      // The name is an array element's ('%a5'), which lives in its array's storage.
      bool denseElement;
      // A local ('%') name that is no array element's: while a run keeps its locals in its
      // slots, such a variable lives in its slot alone.
      bool plainLocal;
   };
   // Null for 0 and words out of range.
   const IdentName* getIdentName(U32 identWord) const
   {
      return identWord < mIdentNames.size() && mIdentNames.inRange(identWord).name ? &mIdentNames.inRange(identWord)
                                                                                   : nullptr;
   }
   // The name of an identifier word of code the verifier passed (which holds every such word
   // below the block's identifier count), without a check.
   const IdentName& getVerifiedIdentName(U32 identWord) const { return mIdentNames.inRange(identWord); }
   // The array an array base's word reached last (see Dictionary::ArraySite), for a word of
   // code the verifier passed.
   Dictionary::ArraySite& getVerifiedArraySite(U32 identWord) { return mArraySites.inRange(identWord); }
   // The rows an array base's word reached as the base of two indexes (see
   // Dictionary::ArrayRowsSite), for a word of code the verifier passed.
   Dictionary::ArrayRowsSite& getVerifiedArrayRowsSite(U32 identWord) { return mArrayRowsSites.inRange(identWord); }
   // Null for words that name no array base.
   const IdentName* getArrayBase(U32 identWord) const
   {
      const IdentName* variable = getIdentName(identWord);
      return variable && variable->arrayBase ? variable : nullptr;
   }

   // ---- The list of named blocks --------------------------------------------------------

   static CodeBlock* getCodeBlockList();
   // The listed block with that name pointer, or null.
   static CodeBlock* find(StringTableEntry name);
   // Puts the block at the head of the list, unlinking a block listed under the same name
   // (it stays alive while referenced).
   void addToCodeList();
   void removeFromCodeList();

   // Inline, as every run holds its block.
   void incRefCount() { refCount++; }
   // Destroys the block when the count drops to 0.
   void decRefCount()
   {
      if (--refCount <= 0)
         delete this;
   }

   // ---- Making blocks -------------------------------------------------------------------

   // Compiles script (named fileName) into the compiled-script file codeFileName. False on a
   // syntax error, when the code cannot be generated, or when the file cannot be written.
   bool compile(const char* codeFileName, StringTableEntry fileName, const char* script);
   // Loads a compiled-script file from a stream positioned after its version word, reading the
   // stream to its end. Every table, offset, index, ip and operand is checked first; a damaged
   // file is refused with a console error, and the block is then neither named nor listed, as
   // is a file larger than the whole-read limit ($Pref::ResourceManager::maxWholeReadSize) or
   // whose code would take more memory than that.
   bool read(StringTableEntry fileName, Stream& stream);
   // Writes a freshly read block back as a compiled-script file (as it was read, breakpoints
   // taken out). False for a block compiled in memory, or after its global tables were freed.
   bool write(Stream& stream) const;
   // The block's code as it was compiled (codeSize words): breakpoints and the interpreter's
   // fused instructions taken out.
   void getCompiledCode(Vector<U32>& out) const;
   // Compiles script in memory, ready to run at ip 0. The whole text is parsed first: on a
   // syntax error (reported as the parser found it) or when the code cannot be generated it is
   // false and the block holds no code, so text with an error never runs in part. Text without
   // statements is no error but leaves the block without code too. ownedScript, when given,
   // is script in a page buffer of ownedBytes bytes (Platform::allocatePageBuffer) that the
   // call takes over: the pages the parse has left behind go back to the system while it goes
   // on, and the rest as soon as it has ended, before the tables are made and the code is
   // verified.
   bool compileInMemory(StringTableEntry fileName, const char* script, char* ownedScript = nullptr,
                        U64 ownedBytes = 0);
   // Compiles script in memory and runs it at ip 0; the result text, or "" when it did not
   // compile (nothing of it runs then). The block is destroyed when nothing holds it afterwards.
   const char* compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame = -1);
   // As compileExec for text in a page buffer of scriptBytes bytes that the call takes over
   // (see compileInMemory): the text is given back as it is parsed, so that a large script's
   // text is not kept while its code is generated, its tables are made or its code runs.
   const char* compileExecFreeing(StringTableEntry fileName, char* script, U64 scriptBytes, bool noCalls,
                                  S32 setFrame = -1);
   // The end of compileExec, for a block compileInMemory gave compiled: runs its code at ip 0,
   // or destroys the block when it did not compile or holds no code.
   const char* execCompiled(bool compiled, StringTableEntry fileName, bool noCalls, S32 setFrame = -1);

   // Runs the code from ip through the interpreter (defined with it, in compiledEval.cpp); with
   // argv a script function (argv[0] its name), else the unit in the call frame setFrame selects.
   const char* exec(U32 ip, const char* functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                    bool noCalls, StringTableEntry packageName, S32 setFrame = -1);

   // After the top-level code has run its global strings and floats are not used again.
   void freeGlobalTables();

   // ---- Lines and breakpoints -----------------------------------------------------------

   // The line and saved opcode at ip: line 0 and OpInvalid outside the pairs' ips.
   void findBreakLine(U32 ip, U32& line, U32& instruction) const;
   // The first pair's line (in pair order) that is at least lineNumber; 0 when none.
   U32 findFirstBreakLine(U32 lineNumber) const;
   // Writes OpBreak at the first pair of that line; false when no pair has it.
   bool setBreakpoint(U32 lineNumber);
   void clearBreakpoint(U32 lineNumber);
   void setAllBreaks();
   void clearAllBreaks();

   // "%s (%d)": the name (or "<input>") and the line of ip, in one static buffer.
   const char* getFileLine(U32 ip) const;
   // "var a, var b" for the parameters of the function whose code starts at offset (the word
   // after its OpFuncDecl); written into buffer (size bytes, always terminated).
   void getFunctionArgs(char* buffer, U32 size, U32 offset) const;

   // ---- The executing block -------------------------------------------------------------

   // Inline, as every run sets the block and puts the previous one back.
   static CodeBlock* getCurrentBlock() { return smCurrentBlock; }
   static void setCurrentBlock(CodeBlock* block) { smCurrentBlock = block; }
   // Those of the executing block, or null.
   static StringTableEntry getCurrentCodeBlockName();
   static StringTableEntry getCurrentCodeBlockFullPath();
   static StringTableEntry getCurrentCodeBlockModName();
   // The script file and line the running script code stands at ("main.cs (12)", the call it
   // makes now), or null when no script runs; for messages that name what asked for them.
   // Defined with the interpreter, whose runs know their position.
   static const char* getCurrentFileLine();

private:
   // The block whose code runs now.
   static inline CodeBlock* smCurrentBlock = nullptr;

   struct Ident
   {
      StringTableEntry name;
      U32 stringOffset; // of the name in the global strings
   };

   // A new identifier word.
   U32 addIdent(StringTableEntry ident, U32 stringOffset);
   // Parses script with the parser of the file's extension and generates its code into this
   // block as the parse goes: the four tables, the code and the line-break pairs, checked by
   // the verifier once the compiler arena is released. Each top-level declaration is compiled
   // (both passes) as soon as the parser completes it, and its nodes released then. False on
   // a syntax error or when the code cannot be generated, the block then holding no code; text
   // without statements is no error, and gives code (a lone return) only for a file. forFile
   // records identifiers in the patch table and leaves their words 0. ownedScript, when given,
   // is given back as compileInMemory says. It runs in the current
   // compilation session, which the caller makes (compile, compileInMemory) and whose tables
   // it leaves filled for the caller.
   bool generateCode(StringTableEntry fileName, const char* script, bool forFile, char* ownedScript = nullptr,
                     U64 ownedBytes = 0);
   // The parser's declaration consumer while generateCode runs.
   static void generateDeclaration(StmtNode* declaration);
   // Gives the code room for at least words words, keeping what it holds.
   void reserveCode(U32 words);
   // Frees the tables, code and break list, leaving the block empty.
   void freeTables();

   // Sets name, full path and mod path (and the root when withRoot) from a file name.
   void setNames(StringTableEntry fileName, bool withRoot);
   // Packs the opcodes into the line-break pairs and, for a named block, builds the break list.
   void calcBreakList();
   // Allocates the code (zeroed).
   void allocateCode(U32 words);
   // Gives the code room for words words exactly, keeping what fits of it.
   void resizeCode(U32 words);
   // Frees the code.
   void releaseCode();

   // Gives the local identifiers their slots and the global ones their caches.
   void resolveVariables();
   // Readies verified code to run: the break list, the variables, the interpreter's fused
   // instructions (once the line-break pairs hold the original opcodes), then the debugger's
   // breakpoints.
   void prepareToRun();

   Vector<Ident> mIdents; // index 0 is "none"
   Vector<U32> mLocalSlots;
   U32 mLocalSlotCount = 0;
   // Words code has room for while its code is generated.
   U32 mCodeCapacity = 0;
   // Bytes of the page mapping code lies in; 0 when it lies in the heap (Memory::alloc).
   U64 mCodeMappedBytes = 0;
   Vector<GlobalVariableCache> mGlobalCaches;
   Vector<IdentName> mIdentNames;
   Vector<Dictionary::ArraySite> mArraySites;
   Vector<Dictionary::ArrayRowsSite> mArrayRowsSites;
   Vector<CallSite> mCallEntries;
   bool mGlobalTablesFreed = false;

   // Frees the row tables of the words' sites, leaving them empty.
   void releaseArrayRowsSites();
};
