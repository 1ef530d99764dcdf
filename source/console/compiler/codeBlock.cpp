// CodeBlock (see codeBlock.h): the block list, references, names, line breaks and
// breakpoints, code generation into a block, and compiling text in memory to run it.
#include "console/compiler/codeBlock.h"

#include <cstring>

#include "console/compiler/ast.h"
#include "console/compiler/codeVerifier.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/compiler.h"
#include "console/compiler/compilerArena.h"
#include "console/compiler/debugHooks.h"
#include "console/console.h"
#include "console/consoleParser.h"
#include "console/interpreter/fusion.h"
#include "console/compiler/parser.h"
#include "core/doubledCapacity.h"
#include "core/memory.h"
#include "console/compiler/scanner.h"
#include "platform/pageBuffer.h"
#include "platform/platformAssert.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"

namespace
{
CodeBlock* gCodeBlockList = nullptr;

// The rest of path after folder and its "/", or null when path does not lie below folder.
const char* pathBelow(const char* path, const char* folder, bool caseSensitive)
{
   U32 length = folder ? strLength(folder) : 0;
   if (!length)
      return nullptr;
   S32 difference = caseSensitive ? strCompareN(path, folder, length) : strCompareNNoCase(path, folder, length);
   if (difference != 0)
      return nullptr;
   if (folder[length - 1] == '/')
      return path + length;
   return path[length] == '/' ? path + length + 1 : nullptr;
}

// The text before the first "/" of path, interned without case; null when it has none.
StringTableEntry firstFolder(const char* path)
{
   const char* slash = path ? strFindChar(path, '/') : nullptr;
   return slash ? StringTable::insertn(path, S32(slash - path)) : nullptr;
}

} // namespace

CodeBlock::CodeBlock() : mRoot(StringTable::insert(""))
{
   mIdents.push_back({nullptr, 0});
   mCallEntries.push_back({nullptr, nullptr, 0, 0});
}

CodeBlock::~CodeBlock()
{
   if (name)
   {
      removeFromCodeList();
      clearAllBreaks();
      // Its breakpoints keep their file and line but lose the block.
      if (gDebugHooks.blockFreed)
         gDebugHooks.blockFreed(this);
   }
   freeTables();
}

void CodeBlock::freeTables()
{
   Memory::free(globalStrings);
   Memory::free(functionStrings);
   delete[] globalFloats;
   delete[] functionFloats;
   releaseCode();
   lineBreaks.clear();
   delete[] breakList;
   globalStrings = functionStrings = nullptr;
   globalFloats = functionFloats = nullptr;
   code = nullptr;
   breakList = nullptr;
   codeSize = breakListSize = mCodeCapacity = 0;
   globalStringsSize = functionStringsSize = globalFloatCount = functionFloatCount = 0;
   mIdents.setSize(1);
   mCallEntries.setSize(1);
   mLocalSlots.clear();
   mGlobalCaches.clear();
   mArraySites.clear();
   releaseArrayRowsSites();
   mArrayRowsSites.clear();
   mLocalSlotCount = 0;
}

void CodeBlock::releaseArrayRowsSites()
{
   for (Dictionary::ArrayRowsSite& site : mArrayRowsSites)
      site.release();
}

void CodeBlock::freeGlobalTables()
{
   Memory::free(globalStrings);
   delete[] globalFloats;
   globalStrings = nullptr;
   globalFloats = nullptr;
   mGlobalTablesFreed = true;
}

namespace
{
// Code of this many bytes or more lies in a page mapping of its own, which goes back to the
// system when the block is freed: freed heap memory stays with the program, and the code of a
// large script is the largest thing it leaves behind.
constexpr U64 MappedCodeBytes = 64 * 1024;
} // namespace

void CodeBlock::resizeCode(U32 words)
{
   const U64 bytes = U64(words ? words : 1) * sizeof(U32);
   if (mCodeMappedBytes && bytes <= mCodeMappedBytes)
   {
      // The pages past the new end go back; the rest stays where it is.
      Platform::shrinkPageBuffer(reinterpret_cast<char*>(code), mCodeMappedBytes, bytes);
      mCodeMappedBytes = bytes;
   }
   else if (char* mapped = (mCodeMappedBytes || bytes >= MappedCodeBytes) ? Platform::allocatePageBuffer(bytes) : nullptr)
   {
      if (code)
         std::memcpy(mapped, code, U64(mCodeCapacity < words ? mCodeCapacity : words) * sizeof(U32));
      releaseCode();
      code = reinterpret_cast<U32*>(mapped);
      mCodeMappedBytes = bytes;
   }
   else if (mCodeMappedBytes)
   {
      // The system refused a larger mapping: the code moves to the heap.
      U32* moved = static_cast<U32*>(Memory::alloc(bytes));
      std::memcpy(moved, code, U64(mCodeCapacity) * sizeof(U32));
      releaseCode();
      code = moved;
   }
   else
      code = static_cast<U32*>(Memory::realloc(code, bytes));
   mCodeCapacity = words;
}

void CodeBlock::releaseCode()
{
   if (mCodeMappedBytes)
      Platform::freePageBuffer(reinterpret_cast<char*>(code), mCodeMappedBytes);
   else
      Memory::free(code);
   code = nullptr;
   mCodeMappedBytes = 0;
   mCodeCapacity = 0;
}

void CodeBlock::allocateCode(U32 words)
{
   resizeCode(words);
   std::memset(code, 0, U64(words) * sizeof(U32));
   codeSize = words;
}

void CodeBlock::reserveCode(U32 words)
{
   if (words <= mCodeCapacity)
      return;
   // The room the code has beyond its end is never touched.
   resizeCode(doubledCapacity(mCodeCapacity, words));
}

// ---- Words that name things in memory ------------------------------------------------------

void CodeBlock::resolveVariables()
{
   mLocalSlots.setSize(mIdents.size());
   mGlobalCaches.setSize(mIdents.size());
   mIdentNames.setSize(mIdents.size());
   mArraySites.setSize(mIdents.size());
   releaseArrayRowsSites();
   mArrayRowsSites.setSize(mIdents.size());
   mLocalSlotCount = 0;
   for (U32 word = 0; word < mIdents.size(); word++)
   {
      StringTableEntry ident = mIdents[word].name;
      if (ident && ident[0] == '%')
         mLocalSlots[word] = mLocalSlotCount++;
   }
   for (U32 word = 0; word < mIdents.size(); word++)
   {
      StringTableEntry ident = mIdents[word].name;
      bool local = ident && ident[0] == '%';
      bool global = ident && ident[0] == '$';
      if (!local)
         mLocalSlots[word] = mLocalSlotCount;
      // A removal count that never matches, so that the first use looks the variable up.
      mGlobalCaches[word] = {nullptr, global ? 0 : NoSlot};
      mIdentNames[word] = {nullptr, 0, 0, false, false, false};
      mArraySites[word] = {};
      mArrayRowsSites[word] = {};
      if (ident)
      {
         U32 length = strLength(ident);
         char last = length ? ident[length - 1] : 0;
         bool arrayBase = (local || global) && !(last >= '0' && last <= '9');
         U32 baseLength, index;
         bool denseElement = (local || global) && Dictionary::denseIndex(ident, baseLength, index);
         mIdentNames[word] = {ident, Dictionary::hashName(ident), length, arrayBase, denseElement, local && !denseElement};
      }
   }
}

U32 CodeBlock::addIdent(StringTableEntry ident, U32 stringOffset)
{
   mIdents.push_back({ident, stringOffset});
   return mIdents.size() - 1;
}

U32 CodeBlock::addCallEntry(Namespace::Entry* entry)
{
   return addCallSite({entry, nullptr, 0, 0});
}

Namespace::Entry* CodeBlock::getCallEntry(U32 word) const
{
   return word < mCallEntries.size() ? mCallEntries[word].entry : nullptr;
}

U32 CodeBlock::addCallSite(const CallSite& site)
{
   mCallEntries.push_back(site);
   return mCallEntries.size() - 1;
}

U32 CodeBlock::identWordFor(StringTableEntry ident)
{
   // The precompile pass put every identifier in the global string table, so its entry names
   // it (without regard to case, as identifiers are interned) and keeps its word.
   U32* word = nullptr;
   U32 offset = Compiler::getGlobalStringTable().addLasting(ident, false, word);
   if (!*word)
      *word = addIdent(ident, offset);
   return *word;
}

// ---- The list of named blocks --------------------------------------------------------------

CodeBlock* CodeBlock::getCodeBlockList()
{
   return gCodeBlockList;
}

CodeBlock* CodeBlock::find(StringTableEntry blockName)
{
   for (CodeBlock* walk = gCodeBlockList; walk; walk = walk->nextFile)
      if (walk->name == blockName)
         return walk;
   return nullptr;
}

void CodeBlock::addToCodeList()
{
   for (CodeBlock** link = &gCodeBlockList; *link; link = &(*link)->nextFile)
      if ((*link)->name == name)
      {
         CodeBlock* listed = *link;
         *link = listed->nextFile;
         listed->nextFile = nullptr;
         break;
      }
   nextFile = gCodeBlockList;
   gCodeBlockList = this;
}

void CodeBlock::removeFromCodeList()
{
   for (CodeBlock** link = &gCodeBlockList; *link; link = &(*link)->nextFile)
      if (*link == this)
      {
         *link = nextFile;
         nextFile = nullptr;
         return;
      }
}

// ---- Names ---------------------------------------------------------------------------------

void CodeBlock::setNames(StringTableEntry fileName, bool withRoot)
{
   name = fullPath = modPath = nullptr;
   mRoot = StringTable::insert("");
   if (!fileName)
      return;

   char buffer[1024];
   bool absolute = Platform::isAbsolutePath(fileName);
   fullPath = StringTable::insert(absolute ? fileName : Platform::resolvePath(fileName, buffer, sizeof(buffer)), true);

   const char* relative = pathBelow(fileName, Platform::startupFolder(), false);
   if (!relative)
      relative = pathBelow(fileName, Platform::getCurrentDirectory(), true);
   name = StringTable::insert(relative ? relative : fileName, true);

   // An absolute name gives a mod path only below the startup folder.
   modPath = firstFolder(absolute ? pathBelow(fileName, Platform::startupFolder(), false) : fileName);
   if (withRoot)
   {
      StringTableEntry root = firstFolder(name);
      mRoot = root ? root : StringTable::insert("");
   }
}

// ---- Lines and breakpoints -----------------------------------------------------------------

void CodeBlock::calcBreakList()
{
   // The break list: runs of consecutive lines, each after the gap from the line before.
   if (name && lineBreaks.size())
   {
      // Lines are unsigned 32-bit words; the list keeps each gap's low 32 bits.
      Vector<S32> list;
      S64 previous = -1;
      S32 run = 0;
      lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
         S64 line = pair.line;
         if (line == previous + 1)
            run++;
         else
         {
            if (run)
               list.push_back(run);
            list.push_back(S32(U32(line - (previous > 0 ? previous : 0) - 1)));
            run = 1;
         }
         previous = line;
         return true;
      });
      list.push_back(run);
      delete[] breakList;
      breakListSize = list.size();
      breakList = new S32[breakListSize];
      for (U32 i = 0; i < breakListSize; i++)
         breakList[i] = list[i];
   }

   // Each pair keeps the opcode of its ip, so that a breakpoint written there can run it.
   lineBreaks.setOpcodes(code);
}

void CodeBlock::prepareToRun()
{
   calcBreakList();
   resolveVariables();
   Interpreter::fuseInstructions(*this);
   // The debugger places the file's breakpoints in the block.
   if (name && lineBreaks.size() && gDebugHooks.blockLoaded)
      gDebugHooks.blockLoaded(this);
}

void CodeBlock::findBreakLine(U32 ip, U32& line, U32& instruction) const
{
   line = 0;
   instruction = Compiler::OpInvalid;
   LineBreakTable::Pair pair;
   if (!lineBreaks.findByIp(ip, pair))
      return;
   line = pair.line;
   instruction = pair.opcode;
}

U32 CodeBlock::findFirstBreakLine(U32 lineNumber) const
{
   U32 found = 0;
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      if (pair.line < lineNumber)
         return true;
      found = pair.line;
      return false;
   });
   return found;
}

bool CodeBlock::setBreakpoint(U32 lineNumber)
{
   bool found = false;
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      if (pair.line != lineNumber)
         return true;
      code[pair.ip] = Compiler::OpBreak;
      found = true;
      return false;
   });
   return found;
}

void CodeBlock::clearBreakpoint(U32 lineNumber)
{
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      if (pair.line != lineNumber)
         return true;
      code[pair.ip] = pair.opcode;
      return false;
   });
}

void CodeBlock::setAllBreaks()
{
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      code[pair.ip] = Compiler::OpBreak;
      return true;
   });
}

void CodeBlock::clearAllBreaks()
{
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      code[pair.ip] = pair.opcode;
      return true;
   });
}

const char* CodeBlock::getFileLine(U32 ip) const
{
   static char buffer[256];
   U32 line, instruction;
   findBreakLine(ip, line, instruction);
   strFormat(buffer, sizeof(buffer), "%s (%d)", name ? name : "<input>", S32(line));
   return buffer;
}

void CodeBlock::getFunctionArgs(char* buffer, U32 size, U32 offset) const
{
   if (!size)
      return;
   buffer[0] = 0;
   if (offset >= codeSize || codeSize - offset <= Compiler::FuncDeclFirstArgWord)
      return;
   U32 argc = code[offset + Compiler::FuncDeclArgcWord];
   if (argc > codeSize - offset - Compiler::FuncDeclFirstArgWord)
      return;
   U32 length = 0;
   for (U32 i = 0; i < argc && length < size; i++)
   {
      StringTableEntry arg = getIdent(code[offset + Compiler::FuncDeclFirstArgWord + i]);
      // The name without its "%".
      const char* text = arg && arg[0] ? arg + 1 : "JUNK";
      length += strFormat(buffer + length, size - length, "%svar %s", i ? ", " : "", text);
   }
}

// ---- The executing block -------------------------------------------------------------------

StringTableEntry CodeBlock::getCurrentCodeBlockName()
{
   return smCurrentBlock ? smCurrentBlock->name : nullptr;
}

StringTableEntry CodeBlock::getCurrentCodeBlockFullPath()
{
   return smCurrentBlock ? smCurrentBlock->fullPath : nullptr;
}

StringTableEntry CodeBlock::getCurrentCodeBlockModName()
{
   return smCurrentBlock ? smCurrentBlock->modPath : nullptr;
}

// ---- Code generation -----------------------------------------------------------------------

namespace
{
// Of the text the scanner has passed, this much stays for the excerpt a syntax error shows;
// the whole pages before it go back to the system once at least a step of them is ready.
constexpr U64 TextKeptBehindScan = 64 * 1024;
constexpr U64 TextReleaseStep = 16 * 1024;

// The text is given back up to a line start, which the scanner then reads from when it places
// an error (see Scanner::State::keptFrom).
void releaseParsedText(CodeGeneration& generation)
{
   Scanner::State& scan = CompileSession::current().scan;
   if (!generation.ownedText || scan.pos < generation.searchedTo + TextKeptBehindScan + TextReleaseStep)
      return;
   U32 end = U32(scan.pos - TextKeptBehindScan);
   for (U32 at = generation.searchedTo; at < end; at++)
      if (scan.text[at] == '\n')
         generation.lastLineStart = at + 1;
   generation.searchedTo = end;
   if (generation.lastLineStart < scan.keptFrom + TextReleaseStep)
      return;
   scan.keptFrom = generation.lastLineStart;
   Platform::releasePageBufferFront(generation.ownedText, U64(scan.text + scan.keptFrom - generation.ownedText));
}
} // namespace

void CodeBlock::generateDeclaration(StmtNode* declaration)
{
   CodeGeneration& generation = CompileSession::current().generation;
   CodeBlock* block = generation.block;
   if (declaration && !generation.declared)
   {
      generation.declared = true;
      generation.sourceName = Compiler::getNodeFileName(declaration);
   }
   // A pass that failed leaves out the declarations after, as it would have left out the rest
   // of a whole tree; the compile pass runs only while both passes are sound.
   if (declaration && !Compiler::hadNestingError(Compiler::Precompiling))
   {
      Compiler::beginPass(Compiler::Precompiling);
      U32 size = Compiler::precompileBlock(declaration, 0);
      generation.size += size;
      if (!Compiler::hadNestingError())
      {
         // Room for the closing return as well.
         block->reserveCode(generation.ip + size + 1);
         std::memset(block->code + generation.ip, 0, size * sizeof(U32));
         Compiler::setBreakLineStorage(&generation.lines);
         Compiler::beginPass(Compiler::Compiling);
         generation.ip = Compiler::compileBlock(declaration, block->code, generation.ip, 0, 0);
      }
   }
   Compiler::releaseNodes();
   releaseParsedText(generation);
}

bool CodeBlock::generateCode(StringTableEntry fileName, const char* script, bool forFile, char* ownedScript,
                             U64 ownedBytes)
{
   ConsoleParser* parser = Con::getParserForFile(fileName);
   AssertFatal(parser, formatToScratch("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : ""));
   Parser::resetRootList();
   if (!parser)
   {
      Platform::freePageBuffer(ownedScript, ownedBytes);
      return false;
   }

   CodeGeneration& generation = CompileSession::current().generation;
   generation.block = this;
   if (ownedScript == script)
   {
      generation.ownedText = ownedScript;
      generation.ownedBytes = ownedBytes;
   }
   Compiler::resetTables();
   Compiler::setIdentBlock(forFile ? nullptr : this);

   Compiler::holdMessages();
   // Room for about as many words as the text has bytes, so that the code of a large script
   // is seldom copied while it grows; pages of it that the code never reaches are never
   // touched, and the room left over is given back when the code is done. The line-break
   // pairs and the string tables get room for as many bytes as the text has in the same way
   // (a statement's pair takes about three bytes and its text more), so that they are seldom
   // copied either and leave no trail of outgrown copies behind.
   const U32 textLength = strLength(script);
   reserveCode(textLength + 1);
   generation.lines.reserveBytes(textLength + 16);
   Compiler::getGlobalStringTable().reserve(textLength + 1);
   Compiler::getFunctionStringTable().reserve(textLength + 1);
   Parser::setDeclarationConsumer(generateDeclaration);
   Scanner::clearSyntaxError();
   parser->setScanBuffer(script, fileName);
   parser->restart();
   // The scanner reports some errors (an unterminated comment) that end the text cleanly for
   // the parser, so both are asked.
   bool parsed = parser->parse() == Parser::Success && !Scanner::hadSyntaxError();
   Parser::setDeclarationConsumer(nullptr);
   // Every token the tree or the tables keep is a copy in the arena or interned.
   Platform::freePageBuffer(ownedScript, ownedBytes);
   generation.ownedText = nullptr;
   Compiler::releaseMessages(parsed);

   bool sound = parsed && !Compiler::hadNestingError();
   const bool built = sound && (generation.declared || forFile);
   if (built)
   {
      globalStringsSize = Compiler::getGlobalStringTable().getTotalSize();
      globalStrings = Compiler::getGlobalStringTable().build();
      functionStringsSize = Compiler::getFunctionStringTable().getTotalSize();
      functionStrings = Compiler::getFunctionStringTable().build();
      globalFloats = Compiler::getGlobalFloatTable().build();
      globalFloatCount = Compiler::getGlobalFloatTable().getCount();
      functionFloats = Compiler::getFunctionFloatTable().build();
      functionFloatCount = Compiler::getFunctionFloatTable().getCount();

      // The code and its closing return in an allocation of their exact size (the line-break
      // pairs get theirs below).
      U32 words = generation.size + 1;
      reserveCode(words);
      for (U32 ip = generation.ip; ip < words; ip++)
         code[ip] = 0;
      resizeCode(words);
      codeSize = words;
      code[codeSize - 1] = Compiler::OpReturn;
      if (generation.ip != codeSize - 1)
      {
         if (forFile)
            Con::errorf(ConsoleLogEntry::General, "CodeBlock::compile - precompile size mismatch, a "
                                                  "precompile/compile function pair is probably mismatched.");
         else
            Con::warnf(ConsoleLogEntry::General, "precompile size mismatch");
      }
   }
   else
      // No code: the text declares nothing (in memory), or it does not compile.
      freeTables();
   // The tree and the tables' entries are released before the verifier's tables are made, so
   // that the two never take memory together.
   Parser::resetRootList();
   Compiler::arenaFree();
   if (built)
   {
      // The line-break pairs keep the table they were made in, cut to their size, so that
      // they are never copied (the room past them was never touched). Every declaration was
      // compiled, so the pairs are all there; a compile pass that made fewer than its count
      // leaves the rest as line 0 at ip 0.
      while (generation.lines.size() < Compiler::getBreakLineCount())
         generation.lines.append(0, 0);
      generation.lines.shrinkToFit();
      lineBreaks.takeFrom(generation.lines);
   }
   generation.lines.clear();
   if (sound && code)
   {
      // A file keeps its identifier words 0; in memory they index this block's identifiers.
      CodeVerifier::CodeView view = {code, codeSize, globalStringsSize, functionStringsSize,
                                     globalFloatCount, functionFloatCount, forFile ? 1 : mIdents.size()};
      CodeVerifier::WordKinds kinds;
      if (const char* reason = CodeVerifier::verify(view, kinds))
      {
         Con::errorf(ConsoleLogEntry::General, "%s: the compiled code cannot run: %s.",
                     generation.sourceName ? generation.sourceName : Compiler::getNodeFileName(nullptr), reason);
         sound = false;
      }
   }
   if (!sound && code)
      freeTables();
   return sound;
}

bool CodeBlock::compileInMemory(StringTableEntry fileName, const char* script, char* ownedScript, U64 ownedBytes)
{
   CompileSession session;
   setNames(fileName, false);
   if (name)
      addToCodeList();

   bool sound = generateCode(fileName, script, false, ownedScript, ownedBytes);
   if (sound && code)
      prepareToRun();
   return sound;
}

const char* CodeBlock::compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame)
{
   return execCompiled(compileInMemory(fileName, script), fileName, noCalls, setFrame);
}

const char* CodeBlock::compileExecFreeing(StringTableEntry fileName, char* script, U64 scriptBytes, bool noCalls,
                                          S32 setFrame)
{
   return execCompiled(compileInMemory(fileName, script, script, scriptBytes), fileName, noCalls, setFrame);
}

const char* CodeBlock::execCompiled(bool compiled, StringTableEntry fileName, bool noCalls, S32 setFrame)
{
   if (!compiled || !code)
   {
      delete this;
      return "";
   }
   return exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}
