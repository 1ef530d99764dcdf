// Tests of code blocks and compiled-script files: the file layout, write-read-write
// round trips, refusal of damaged files, names, the block list and references, line breaks
// and breakpoints, and compiling in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeTestSupport.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/interpreter/fusion.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/opcodes.h"
#include "core/stringTable.h"
#include "platform/platformPath.h"

using namespace Compiler;

namespace
{
class CodeBlockFiles : public ::testing::Test
{
public:
   void SetUp() override { ConsoleTest::startConsole(); }
};

// The first instruction with opcode op (the compiled one, where fusion wrote over it) at or after from.
U32 findOp(const std::vector<U32>& code, U32 op, U32 from = 0)
{
   for (U32 ip = 0; ip < code.size();)
   {
      // A loaded block's code holds fused opcodes over some instructions.
      U32 opcode = Interpreter::originalOpcode(code[ip]);
      if (opcode == op && ip >= from)
         return ip;
      U32 count = getOpcodeInfo(opcode).operandCount;
      if (opcode == OpFuncDecl)
         count += code[ip + 1 + FuncDeclArgcWord];
      ip += 1 + count;
   }
   ADD_FAILURE() << "no " << getOpcodeInfo(op).name;
   return 0;
}

// Compiled-script file bytes that must be refused.
void expectRefused(const std::string& bytes, const std::string& what)
{
   ConsoleTest::Capture capture;
   CodeBlock* block = CodeTest::readDso(bytes, "bad.dso");
   EXPECT_EQ(block, nullptr) << what;
   delete block;
   bool reported = false;
   for (const ConsoleTest::Message& message : capture.messages)
      reported |= message.level == ConsoleLogEntry::Error &&
                  message.text.rfind("CodeBlock::read - bad.dso is damaged: ", 0) == 0;
   EXPECT_TRUE(reported) << what;
   EXPECT_EQ(CodeBlock::find(StringTable::insert("bad.dso", true)), nullptr) << what;
}

const char* const kRoundTripScripts[] = {
   "",
   "return 5;",
   "%a = 1 + %b;",
   "function f(%a, %b) { return %a + %b; } function Ns::g() { } %x = f(1, 2.5) @ 'tag' @ \"s\";",
   "package P { function f() { return 1; } };",
   "while (%i < 10) { if (%i == 5) break; %i++; continue; } do { %n--; } while (%n)",
   "switch$ (%s) { case \"a\" or \"b\": a(); default: b(); }",
   "new ScriptObject(A : B, 1) { x = 1; new SimSet([C]) { }; }; datablock D(E) { f[1] = 2; };",
   "%o.f[1] = %o.g + %o->k; %o.m(Parent::m(%this), Ns::f());",
};
} // namespace

TEST_F(CodeBlockFiles, ReturnFiveIsFourOneByteWords)
{
   ConsoleTest::TempWorkingFolder folder;
   CodeTest::DsoBuilder expected;
   expected.globalStrings = std::string("5\0", 2);
   expected.code = {OpLoadImmStr, 0, OpReturn, OpReturn};
   expected.pairs = {1, 0};
   expected.identWords = {0};
   std::string bytes = CodeTest::compileToFile("return 5;");
   EXPECT_EQ(bytes, expected.bytes());
   // The version word comes first.
   ASSERT_GE(bytes.size(), 4u);
   EXPECT_EQ(bytes.substr(0, 4), std::string("\x29\0\0\0", 4));
}

TEST_F(CodeBlockFiles, EmptySourceIsOneReturn)
{
   ConsoleTest::TempWorkingFolder folder;
   CodeTest::DsoBuilder expected;
   expected.code = {OpReturn};
   expected.identWords = {0};
   EXPECT_EQ(CodeTest::compileToFile(""), expected.bytes());
}

TEST_F(CodeBlockFiles, IdentifierWordsAreZeroAndListedByName)
{
   ConsoleTest::TempWorkingFolder folder;
   CodeTest::DsoBuilder expected;
   expected.globalStrings = std::string("%b\0%a\0", 6);
   expected.globalFloats = {1.0};
   expected.code = {OpSetCurVar, 0, OpLoadVarFloat, OpLoadImmFloat, 0, OpAdd, OpSetCurVarCreate, 0,
                    OpSaveVarFloat, OpFloatToNone, OpReturn};
   expected.pairs = {1, 0};
   // Newest name first: %a at ip 7, then %b at ip 1.
   expected.identWords = {2, 3, 1, 7, 0, 1, 1};
   std::string bytes = CodeTest::compileToFile("%a = 1 + %b;");
   EXPECT_EQ(bytes, expected.bytes());

   CodeBlock* block = CodeTest::readDso(bytes, "ident.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->getIdent(block->code[1]), StringTable::insert("%b"));
   EXPECT_EQ(block->getIdent(block->code[7]), StringTable::insert("%A"));
   EXPECT_EQ(block->getIdent(0), nullptr);
   delete block;
}

TEST_F(CodeBlockFiles, WordOf255TakesFiveBytes)
{
   ConsoleTest::TempWorkingFolder folder;
   // The first string takes offsets 0 to 254, so the second starts at 255.
   std::string bytes = CodeTest::compileToFile("echo(\"" + std::string(254, 'x') + "\", \"z\");");
   EXPECT_NE(bytes.find(std::string("\x43\xff\xff\0\0\0", 6)), std::string::npos);
   CodeBlock* block = CodeTest::readDso(bytes, "wide.cs");
   ASSERT_NE(block, nullptr);
   U32 second = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpLoadImmStr, 3);
   EXPECT_EQ(block->code[second + 1], 255u);
   EXPECT_STREQ(block->globalStrings + 255, "z");
   delete block;
}

TEST_F(CodeBlockFiles, WriteReadWriteIsByteIdentical)
{
   ConsoleTest::TempWorkingFolder folder;
   std::vector<std::string> scripts(std::begin(kRoundTripScripts), std::end(kRoundTripScripts));
   for (const auto& entry :
        std::filesystem::directory_iterator(std::string(QUORREL_TEST_DATA) + "/../fuzz/corpus/scriptParser"))
      if (entry.path().filename() != "errors.cs")
         scripts.push_back(ConsoleTest::readFile(entry.path().string()));
   for (const std::string& script : scripts)
   {
      std::string written = CodeTest::compileToFile(script);
      ASSERT_FALSE(written.empty()) << script;
      CodeBlock* block = CodeTest::readDso(written, "roundTrip.cs");
      ASSERT_NE(block, nullptr) << script;
      // Breakpoints are not part of the file.
      block->setAllBreaks();
      EXPECT_EQ(CodeTest::writeDso(*block), written) << script;
      delete block;
   }
}

TEST_F(CodeBlockFiles, DamagedFilesAreRefused)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string sound = CodeTest::compileToFile(
      "function f(%a) { if (%a) return 1.5; return \"s\"; } %x = f(2) @ 'tag'; %y = 2.5 + %x;");
   CodeTest::DsoBuilder base = CodeTest::DsoBuilder::parse(sound);
   ASSERT_EQ(base.bytes(), sound);
   CodeBlock* block = CodeTest::readDso(sound, "sound.dso");
   ASSERT_NE(block, nullptr);
   delete block;

   // Every truncation.
   for (size_t length = 4; length < sound.size(); length++)
      expectRefused(sound.substr(0, length), "truncated to " + std::to_string(length));

   const U32 functionEnd = base.code[1 + FuncDeclEndIpWord];
   const U32 functionString = findOp(base.code, OpLoadImmStr, 8);
   const U32 globalString = findOp(base.code, OpLoadImmStr, functionEnd);
   const U32 floatLoad = findOp(base.code, OpLoadImmFloat);
   const U32 tagged = findOp(base.code, OpTagToStr);
   const U32 jump = findOp(base.code, OpJumpIfFloatFalse);
   const U32 call = findOp(base.code, OpCallFuncResolve);
   const U32 codeSize = U32(base.code.size());
   struct Mutation
   {
      const char* what;
      std::function<void(CodeTest::DsoBuilder&)> apply;
   };
   const Mutation mutations[] = {
      {"string table without NUL", [](CodeTest::DsoBuilder& d) { d.globalStrings.back() = 'x'; }},
      {"string offset past the table",
       [&](CodeTest::DsoBuilder& d) { d.code[globalString + 1] = U32(d.globalStrings.size()); }},
      {"function using a global offset",
       [&](CodeTest::DsoBuilder& d) { d.code[functionString + 1] = U32(d.functionStrings.size()); }},
      {"tagged string without room", [&](CodeTest::DsoBuilder& d) { d.code[tagged + 1] = U32(d.globalStrings.size() - 3); }},
      {"float index past the table", [&](CodeTest::DsoBuilder& d) { d.code[floatLoad + 1] = 1; }},
      {"jump past the code", [&](CodeTest::DsoBuilder& d) { d.code[jump + 1] = codeSize; }},
      {"jump into an operand", [&](CodeTest::DsoBuilder& d) { d.code[jump + 1] = jump + 1; }},
      {"jump out of its function", [&](CodeTest::DsoBuilder& d) { d.code[jump + 1] = functionEnd; }},
      {"function end past the code", [&](CodeTest::DsoBuilder& d) { d.code[1 + FuncDeclEndIpWord] = codeSize + 3; }},
      {"function end inside an instruction",
       [&](CodeTest::DsoBuilder& d) { d.code[1 + FuncDeclEndIpWord] = functionEnd + 2; }},
      {"parameter count past the code", [&](CodeTest::DsoBuilder& d) { d.code[1 + FuncDeclArgcWord] = codeSize; }},
      {"bad opcode", [&](CodeTest::DsoBuilder& d) { d.code[globalString] = OpInvalid; }},
      {"breakpoint in a file", [&](CodeTest::DsoBuilder& d) { d.code[globalString] = OpBreak; }},
      {"identifier word not 0", [](CodeTest::DsoBuilder& d) { d.code[1] = 3; }},
      {"resolved call kind", [&](CodeTest::DsoBuilder& d) { d.code[call + 3] = 1; }},
      {"direct function call", [&](CodeTest::DsoBuilder& d) { d.code[call] = OpCallFunc; }},
      {"no final return", [](CodeTest::DsoBuilder& d) { d.code.back() = OpStrToNone; }},
      {"identifier offset past the strings",
       [](CodeTest::DsoBuilder& d) { d.identWords[1] = U32(d.globalStrings.size()); }},
      {"identifier patch of an opcode", [](CodeTest::DsoBuilder& d) { d.identWords[3] = 0; }},
      {"identifier patch past the code", [&](CodeTest::DsoBuilder& d) { d.identWords[3] = codeSize + 1; }},
      {"identifier group count too large", [](CodeTest::DsoBuilder& d) { d.identWords[0] = 0x10000000; }},
      {"identifier ip count too large", [](CodeTest::DsoBuilder& d) { d.identWords[2] = 0x0fffffff; }},
      {"line break past the code", [&](CodeTest::DsoBuilder& d) { d.pairs[1] = codeSize; }},
      {"line break on an operand", [&](CodeTest::DsoBuilder& d) { d.pairs[1] = globalString + 1; }},
      {"line breaks out of order", [](CodeTest::DsoBuilder& d) { std::swap(d.pairs[1], d.pairs[3]); }},
      {"no code",
       [](CodeTest::DsoBuilder& d) {
          d.code.clear();
          d.pairs.clear();
          d.identWords = {0};
       }},
      {"code larger than the file",
       [](CodeTest::DsoBuilder& d) {
          d.overrideCodeSize = true;
          d.codeSize = 0xffffffff;
       }},
   };
   for (const Mutation& mutation : mutations)
   {
      CodeTest::DsoBuilder damaged = base;
      mutation.apply(damaged);
      expectRefused(damaged.bytes(), mutation.what);
   }
   expectRefused(sound.substr(0, 4) + std::string("\xff\xff\x00\x00", 4) + sound.substr(8),
                 "string table larger than the file");

   // Code whose paths would leave the interpreter's stacks unbalanced.
   struct CodeCase
   {
      const char* what;
      std::vector<U32> code;
   };
   const CodeCase codeCases[] = {
      {"integer stack underflow", {OpIntToNone, OpReturn}},
      {"float stack underflow", {OpLoadImmInt, 1, OpAdd, OpFloatToNone, OpReturn}},
      {"value left at return", {OpLoadImmInt, 5, OpReturn}},
      {"rewind without advance", {OpRewindStr, OpReturn}},
      {"call without frame", {OpCallFuncResolve, 0, 0, 0, OpStrToNone, OpReturn}},
      {"frame left open", {OpPushFrame, OpReturn}},
      {"paths joining with different depths", {OpLoadImmInt, 1, OpJumpIfFalse, 6, OpLoadImmInt, 7, OpIntToNone, OpReturn}},
      {"a back edge bringing a value to the start", {OpLoadImmInt, 1, OpJump, 0, OpReturn}},
      {"a back edge bringing a value into a loop",
       {OpLoadImmInt, 0, OpIntToNone, OpLoadImmInt, 1, OpJumpIfTrue, 2, OpReturn}},
      {"flag out of range", {OpLoadImmInt, 0, OpEndObject, 2, OpReturn}},
      {"falls off a function", {OpFuncDecl, 0, 0, 0, 1, 9, 0, OpLoadImmInt, 0, OpReturn}},
      {"nested function",
       {OpFuncDecl, 0, 0, 0, 1, 16, 0, OpFuncDecl, 0, 0, 0, 1, 15, 0, OpReturn, OpReturn, OpReturn}},
      {"too deep for the float stack", {}},
   };
   for (const CodeCase& c : codeCases)
   {
      CodeTest::DsoBuilder damaged;
      damaged.code = c.code;
      if (c.code.empty())
      {
         for (U32 i = 0; i < 1025; i++)
            damaged.code.insert(damaged.code.end(), {OpLoadImmInt, 0, OpIntToFloat});
         for (U32 i = 0; i < 1025; i++)
            damaged.code.push_back(OpFloatToNone);
         damaged.code.push_back(OpReturn);
      }
      damaged.identWords = {0};
      expectRefused(damaged.bytes(), c.what);
   }
}

// The counts of a file are bounded together: the whole file and the memory its code takes (four
// bytes a word) by the whole-read limit, the code and the line-break table by the bytes left.
TEST_F(CodeBlockFiles, CountsAreBoundTogetherByTheFileAndTheWholeReadLimit)
{
   CodeTest::DsoBuilder file;
   for (U32 i = 0; i < 9; i++)
      file.code.insert(file.code.end(), {OpLoadImmInt, 0, OpIntToNone});
   file.code.push_back(OpReturn);
   file.pairs = {1, 0};
   file.identWords = {0};
   // After the version word: four table sizes, two counts, 28 code bytes, a pair, the groups.
   const U32 fileBytes = U32(file.bytes().size()) - 4;
   ASSERT_EQ(fileBytes, 64u);
   const U32 codeMemory = (28 + 2) * 4;
   struct Case
   {
      S32 limit; // 0 for the default
      U32 codeSize;
      const char* reason; // null when the file loads
   };
   const Case cases[] = {
      {S32(codeMemory), 28, nullptr},
      {S32(fileBytes - 1), 28, "it is larger than $Pref::ResourceManager::maxWholeReadSize lets be read"},
      {S32(codeMemory - 1), 28, "the code needs more memory than $Pref::ResourceManager::maxWholeReadSize lets be read"},
      // Each count alone fits in the 40 bytes left after them; together they need 41.
      {0, 33, "the code and its line-break table are larger than the file"},
   };
   for (const Case& c : cases)
   {
      Con::setIntVariable("$Pref::ResourceManager::maxWholeReadSize", c.limit);
      CodeTest::DsoBuilder sized = file;
      sized.overrideCodeSize = true;
      sized.codeSize = c.codeSize;
      ConsoleTest::Capture capture;
      CodeBlock* block = CodeTest::readDso(sized.bytes(), "bounds.dso");
      EXPECT_EQ(block != nullptr, c.reason == nullptr) << c.limit << " " << c.codeSize;
      delete block;
      if (c.reason)
      {
         EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                      std::string("CodeBlock::read - bounds.dso is damaged: ") + c.reason + "."))
            << c.reason;
      }
   }
   Con::setVariable("$Pref::ResourceManager::maxWholeReadSize", "");
}

TEST_F(CodeBlockFiles, HandMadeSoundFileLoads)
{
   // Branches that meet with equal depths, a nested call and a function are accepted.
   CodeTest::DsoBuilder file;
   file.globalStrings = std::string("f\0%x\0", 5);
   file.functionStrings = std::string("r\0", 2);
   file.code = {OpFuncDecl, 0, 0, 0, 1, 11, 1, 0, OpLoadImmStr, 0, OpReturn,
                OpLoadImmInt, 1, OpJumpIfFalseKeep, 17, OpLoadImmInt, 0, OpIntToNone,
                OpPushFrame, OpPushFrame, OpCallFuncResolve, 0, 0, 0, OpPush, OpCallFuncResolve, 0, 0, 0, OpStrToNone,
                OpReturn};
   file.pairs = {1, 11, 2, 18};
   file.identWords = {2, 2, 1, 7, 0, 3, 1, 26, 21};
   CodeBlock* block = CodeTest::readDso(file.bytes(), "made.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->getIdent(block->code[1]), StringTable::insert("f"));
   EXPECT_EQ(block->getIdent(block->code[7]), StringTable::insert("%x"));
   EXPECT_EQ(block->getIdent(block->code[26]), StringTable::insert("f"));
   EXPECT_EQ(CodeTest::writeDso(*block), file.bytes());
   delete block;
}

TEST_F(CodeBlockFiles, BreakLinesAndBreakpoints)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string bytes = CodeTest::compileToFile("%a = 1;\n%b = 2;\n%c = 3;\n\n%d = 4;\n%e = 5;\n\n\n%f = 6;");
   CodeBlock* block = CodeTest::readDso(bytes, "lines.cs");
   ASSERT_NE(block, nullptr);

   // Runs of lines after gaps: lines 1-3, 5-6, 9.
   const S32 breakList[] = {0, 3, 1, 2, 2, 1};
   ASSERT_EQ(block->breakListSize, arrayLength(breakList));
   for (U32 i = 0; i < arrayLength(breakList); i++)
      EXPECT_EQ(block->breakList[i], breakList[i]) << i;

   // Each statement is six words.
   U32 line, instruction;
   block->findBreakLine(12, line, instruction);
   EXPECT_EQ(line, 3u);
   EXPECT_EQ(instruction, U32(OpLoadImmInt));
   block->findBreakLine(15, line, instruction);
   EXPECT_EQ(line, 3u);
   EXPECT_EQ(instruction, U32(OpLoadImmInt));
   block->findBreakLine(35, line, instruction);
   EXPECT_EQ(line, 0u);
   EXPECT_EQ(instruction, U32(OpInvalid));
   EXPECT_STREQ(block->getFileLine(18), "lines.cs (5)");
   EXPECT_STREQ(block->getFileLine(36), "lines.cs (0)");

   EXPECT_EQ(block->findFirstBreakLine(4), 5u);
   EXPECT_EQ(block->findFirstBreakLine(9), 9u);
   EXPECT_EQ(block->findFirstBreakLine(10), 0u);

   EXPECT_TRUE(block->setBreakpoint(5));
   EXPECT_EQ(block->code[18], U32(OpBreak));
   block->findBreakLine(18, line, instruction);
   EXPECT_EQ(instruction, U32(OpLoadImmInt));
   EXPECT_FALSE(block->setBreakpoint(4));
   block->clearBreakpoint(5);
   EXPECT_EQ(block->code[18], U32(OpLoadImmInt));

   block->setAllBreaks();
   for (U32 ip : {0u, 6u, 12u, 18u, 24u, 30u})
      EXPECT_EQ(block->code[ip], U32(OpBreak)) << ip;
   block->clearAllBreaks();
   for (U32 ip : {0u, 6u, 12u, 18u, 24u, 30u})
      EXPECT_EQ(block->code[ip], U32(OpLoadImmInt)) << ip;
   delete block;
}

TEST_F(CodeBlockFiles, FileLineOfUnnamedText)
{
   CodeBlock* block = new CodeBlock;
   ASSERT_TRUE(block->compileInMemory(nullptr, "%a = 1;\n\n%b = 2;"));
   EXPECT_STREQ(block->getFileLine(block->lineBreaks.at(1).ip), "<input> (3)");
   EXPECT_EQ(block->breakList, nullptr);
   delete block;
}

TEST_F(CodeBlockFiles, TheBlockListAndReferences)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string bytes = CodeTest::compileToFile("return 1;");
   StringTableEntry name = StringTable::insert("twice.cs", true);
   CodeBlock* first = CodeTest::readDso(bytes, "twice.cs");
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(CodeBlock::find(name), first);
   EXPECT_EQ(CodeBlock::getCodeBlockList(), first);

   // Loading the same name again puts the new block at the head and unlinks the first.
   CodeBlock* second = CodeTest::readDso(bytes, "twice.cs");
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(CodeBlock::getCodeBlockList(), second);
   EXPECT_EQ(CodeBlock::find(name), second);
   for (CodeBlock* walk = CodeBlock::getCodeBlockList(); walk; walk = walk->nextFile)
      EXPECT_NE(walk, first);
   delete first;
   EXPECT_EQ(CodeBlock::find(name), second);

   // The last release destroys the block, which leaves the list.
   second->incRefCount();
   second->incRefCount();
   second->decRefCount();
   EXPECT_EQ(CodeBlock::find(name), second);
   second->decRefCount();
   EXPECT_EQ(CodeBlock::find(name), nullptr);

   // A script function's entry holds its block; redefining the function releases it.
   CodeBlock* third = CodeTest::readDso(bytes, "held.cs");
   ASSERT_NE(third, nullptr);
   StringTableEntry function = StringTable::insert("heldByFunction");
   Namespace::global()->addFunction(function, third, 1, nullptr);
   EXPECT_EQ(third->refCount, 1);
   Namespace::global()->addFunction(function, nullptr, 0, nullptr);
   EXPECT_EQ(CodeBlock::find(StringTable::insert("held.cs", true)), nullptr);
}

TEST_F(CodeBlockFiles, Names)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string bytes = CodeTest::compileToFile("return 1;");
   StringTableEntry previousStartup = Platform::startupFolder();
   Platform::setStartupFolder(folder.path().c_str());

   struct Case
   {
      std::string fileName;
      std::string name;
      std::string fullPath;
      const char* modPath;
      std::string root;
   };
   std::string here = std::filesystem::current_path().string();
   const Case cases[] = {
      {folder.path() + "/mods/game/main.cs", "mods/game/main.cs", folder.path() + "/mods/game/main.cs", "mods", "mods"},
      {"other/x.cs", "other/x.cs", here + "/other/x.cs", "other", "other"},
      {"top.cs", "top.cs", here + "/top.cs", nullptr, ""},
      {"/elsewhere/y.cs", "/elsewhere/y.cs", "/elsewhere/y.cs", nullptr, ""},
   };
   for (const Case& c : cases)
   {
      CodeBlock* block = CodeTest::readDso(bytes, c.fileName.c_str());
      ASSERT_NE(block, nullptr);
      EXPECT_STREQ(block->name, c.name.c_str());
      EXPECT_EQ(block->name, StringTable::insert(c.name.c_str(), true));
      EXPECT_STREQ(block->fullPath, c.fullPath.c_str());
      if (c.modPath)
         EXPECT_STREQ(block->modPath, c.modPath);
      else
         EXPECT_EQ(block->modPath, nullptr);
      EXPECT_STREQ(block->mRoot, c.root.c_str());

      // The executing block's names.
      CodeBlock::setCurrentBlock(block);
      EXPECT_EQ(CodeBlock::getCurrentCodeBlockName(), block->name);
      EXPECT_EQ(CodeBlock::getCurrentCodeBlockFullPath(), block->fullPath);
      EXPECT_EQ(CodeBlock::getCurrentCodeBlockModName(), block->modPath);
      CodeBlock::setCurrentBlock(nullptr);
      delete block;
   }
   EXPECT_EQ(CodeBlock::getCurrentCodeBlockName(), nullptr);
   Platform::setStartupFolder(previousStartup);
}

TEST_F(CodeBlockFiles, CompileExec)
{
   // The interpreter runs the unit from its start; the block nothing holds afterwards goes.
   CodeBlock* block = new CodeBlock;
   EXPECT_STREQ(block->compileExec(StringTable::insert("exec.cs", true), "%a = 6; return %a + 1;", false), "7");
   EXPECT_EQ(CodeBlock::find(StringTable::insert("exec.cs", true)), nullptr);
   block = new CodeBlock;
   EXPECT_STREQ(block->compileExec(StringTable::insert("empty.cs", true), "", false), "");
   EXPECT_EQ(CodeBlock::find(StringTable::insert("empty.cs", true)), nullptr);

   // Nothing parsed: nothing compiled.
   EXPECT_FALSE(CodeTest::compileInMemory("").compiled);
   EXPECT_FALSE(CodeTest::compileInMemory("%a = ;").compiled);
   // A syntax error anywhere compiles nothing, not even the statements before it; an
   // unterminated comment, which the scanner reports, counts too.
   EXPECT_FALSE(CodeTest::compileInMemory("%a = 1; %b = ;").compiled);
   EXPECT_FALSE(CodeTest::compileInMemory("%a = 1; /* open").compiled);
   // A leading byte-order mark is no part of the text.
   CodeTest::Captured code = CodeTest::compileInMemory("\xEF\xBB\xBF%a = 1;");
   ASSERT_TRUE(code.compiled);
   EXPECT_EQ(CodeTest::listing(code), "LoadImmInt 1, SetCurVarCreate %a, SaveVarInt, IntToNone, Return");
}

TEST_F(CodeBlockFiles, CodeGenerationMessagesWaitForTheParse)
{
   // Each declaration is compiled as soon as it is parsed, but a text with a syntax error
   // reports only that: its code was never to be generated.
   {
      ConsoleTest::Capture capture;
      EXPECT_FALSE(CodeTest::compileInMemory("break; %a = \"text\" + 1; %b = ;", "late.cs").compiled);
      for (const ConsoleTest::Message& message : capture.messages)
      {
         EXPECT_EQ(message.text.find("outside of loop"), std::string::npos) << message.text;
         EXPECT_EQ(message.text.find("always evaluates"), std::string::npos) << message.text;
      }
   }
   // A sound text gives its warnings in order, after the parse.
   ConsoleTest::Capture capture;
   EXPECT_TRUE(CodeTest::compileInMemory("break; %a = \"text\" + 1; continue;", "sound.cs").compiled);
   std::vector<std::string> warnings;
   for (const ConsoleTest::Message& message : capture.messages)
      if (message.level == ConsoleLogEntry::Warning)
         warnings.push_back(message.text);
   const std::vector<std::string> expected = {"sound.cs (1): break outside of loop... ignoring.",
                                              "sound.cs (1): string always evaluates to 0.",
                                              "sound.cs (1): continue outside of loop... ignoring."};
   EXPECT_EQ(warnings, expected);
}

TEST_F(CodeBlockFiles, ManyStatementsCompileAsOneBlock)
{
   // Enough statements for the code, its line-break pairs and the constant tables to grow
   // many times while the text is parsed.
   std::string text;
   for (U32 i = 0; i < 20000; i++)
      text += "$many[" + std::to_string(i) + "] = " + std::to_string(i % 7) + " + 1;\n";
   CodeTest::Captured code = CodeTest::compileInMemory(text, "many.cs");
   ASSERT_TRUE(code.compiled);
   ASSERT_EQ(code.lines.size(), 20000u);
   for (U32 i = 0; i < 20000; i += 4999)
      EXPECT_EQ(code.lines[i], i + 1);
   const U32 perStatement = U32(code.code.size() - 1) / 20000;
   EXPECT_EQ(code.code.size(), perStatement * 20000 + 1);
   // The last statement's code is what it compiles to alone.
   EXPECT_EQ(CodeTest::listing(code, code.lineIps[19999], U32(code.code.size() - 1)),
             CodeTest::compileListing("$many[19999] = " + std::to_string(19999 % 7) + " + 1;"));
}

TEST_F(CodeBlockFiles, CodeLargerThanItsTextGrowsWhole)
{
   // Short statements with more code words than bytes of text, many enough that the code
   // outgrows the room its text gave it and lies in a page mapping of its own.
   std::string text;
   for (U32 i = 0; i < 30000; i++)
      text += "a(1,2,3);\n";
   CodeTest::Captured code = CodeTest::compileInMemory(text, "larger.cs");
   ASSERT_TRUE(code.compiled);
   ASSERT_GT(code.code.size(), text.size());
   ASSERT_EQ(code.lines.size(), 30000u);
   const U32 perStatement = U32(code.code.size() - 1) / 30000;
   EXPECT_EQ(code.code.size(), perStatement * 30000 + 1);
   EXPECT_EQ(CodeTest::listing(code, code.lineIps[29999], U32(code.code.size() - 1)),
             CodeTest::compileListing("a(1,2,3);"));

   // The same from a compiled file: written, read back and written again unchanged.
   ConsoleTest::TempWorkingFolder folder;
   std::string written = CodeTest::compileToFile(text);
   ASSERT_FALSE(written.empty());
   CodeBlock* block = CodeTest::readDso(written, "larger.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->codeSize, code.code.size());
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   delete block;
}

TEST_F(CodeBlockFiles, CompileFailures)
{
   ConsoleTest::TempWorkingFolder folder;
   // A syntax error writes no file.
   EXPECT_EQ(CodeTest::compileToFile("%a = ;", "broken.dso"), "");
   EXPECT_FALSE(std::filesystem::exists(folder.path() + "/broken.dso"));
   // A file that cannot be opened fails.
   CodeBlock block;
   EXPECT_FALSE(block.compile("/proc/no/such/place.dso", StringTable::insert("x.cs", true), "return 1;"));
}

TEST_F(CodeBlockFiles, FunctionArgs)
{
   ConsoleTest::TempWorkingFolder folder;
   CodeBlock* block = CodeTest::readDso(CodeTest::compileToFile("function f(%a, %bb) {} function g() {}"), "args.cs");
   ASSERT_NE(block, nullptr);
   char buffer[64];
   block->getFunctionArgs(buffer, sizeof(buffer), 1);
   EXPECT_STREQ(buffer, "var a, var bb");
   U32 second = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpFuncDecl, 1);
   block->getFunctionArgs(buffer, sizeof(buffer), second + 1);
   EXPECT_STREQ(buffer, "");
   block->getFunctionArgs(buffer, sizeof(buffer), block->codeSize + 5);
   EXPECT_STREQ(buffer, "");
   // A short buffer is cut, not overrun.
   block->getFunctionArgs(buffer, 8, 1);
   EXPECT_STREQ(buffer, "var a, ");
   delete block;
}

TEST_F(CodeBlockFiles, CodeThatHasRunStillWritesAsItWasRead)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string written = CodeTest::compileToFile(
      "function sum(%n) { %s = 0; for (%i = 0; %i < %n; %i++) { %a[%i] = %i * 2; %s = %s + %a[%i]; }"
      " if (%n) %n--; %t = %s @ \"\"; return %t; }");
   ASSERT_FALSE(written.empty());
   CodeBlock* block = CodeTest::readDso(written, "ran.cs");
   ASSERT_NE(block, nullptr);
   // Held here, as a declared function holds its block, so that a run does not free it.
   block->incRefCount();
   U32 function = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpFuncDecl) + 1;
   const char* argv[] = {"sum", "10"};
   for (int run = 0; run < 2; run++)
      EXPECT_STREQ(block->exec(function, "sum", nullptr, 2, argv, false, nullptr), "90") << "run " << run;
   // The interpreter rewrites instructions of code it has run for its own use (the if's first
   // instruction, where a breakpoint goes, among them); the file it writes is still the one it
   // read.
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   // Breakpoints over rewritten instructions run the instructions they replaced, and clearing
   // them leaves code that runs the same.
   block->setAllBreaks();
   EXPECT_STREQ(block->exec(function, "sum", nullptr, 2, argv, false, nullptr), "90");
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   block->clearAllBreaks();
   EXPECT_STREQ(block->exec(function, "sum", nullptr, 2, argv, false, nullptr), "90");
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   block->decRefCount();
   // The runs named their file in the file variables, which no caller put back.
   Con::setVariable("$Con::File", "");
   Con::setVariable("$Con::Root", "");
}

// A constant argument whose text is an integer's runs as an opcode word carrying the integer,
// and a call as a word carrying how its result is taken: the block writes the file it read, in
// a function and outside one, and runs alike under breakpoints.
TEST_F(CodeBlockFiles, ConstantIntegerArgumentsWriteAsTheyWereRead)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string written = CodeTest::compileToFile(
      "function pick(%n) { strlen(\"dropped\"); return getSubStr(\"abcdef\", 1, %n) @ strlen(12345) @ "
      "getWord(\"a b\", -8388608) @ mAbs(%n - 5) @ strlen(getWord(\"ab c\", 0)) @ (mAbs(%n) + 1); }"
      "%top = getSubStr(\"abcdef\", 2, 8388607) @ strlen(\"007\") @ mAbs(%top * 3);");
   ASSERT_FALSE(written.empty());
   CodeBlock* block = CodeTest::readDso(written, "constants.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_NE(std::find(block->code, block->code + block->codeSize, Interpreter::integerConstantWord(Interpreter::OpPushIntegerConstant, 12345)),
             block->code + block->codeSize);
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   block->incRefCount();
   U32 function = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpFuncDecl) + 1;
   const char* argv[] = {"pick", "3"};
   for (int run = 0; run < 2; run++)
      EXPECT_STREQ(block->exec(function, "pick", nullptr, 2, argv, false, nullptr), "bcd5224") << "run " << run;
   block->setAllBreaks();
   EXPECT_STREQ(block->exec(function, "pick", nullptr, 2, argv, false, nullptr), "bcd5224");
   block->clearAllBreaks();
   EXPECT_STREQ(block->exec(function, "pick", nullptr, 2, argv, false, nullptr), "bcd5224");
   block->decRefCount();
   Con::setVariable("$Con::File", "");
   Con::setVariable("$Con::Root", "");
}

TEST_F(CodeBlockFiles, BreakpointsStayWhileTheirInstructionsRun)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string written = CodeTest::compileToFile("function twice(%n)\n{\n   if (%n)\n      %n = %n * 2;\n"
                                                 "   %o = %n;\n   return %o.f @ %n;\n}");
   ASSERT_FALSE(written.empty());
   CodeBlock* block = CodeTest::readDso(written, "breaks.cs");
   ASSERT_NE(block, nullptr);
   block->incRefCount();
   U32 function = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpFuncDecl) + 1;
   const char* argv[] = {"twice", "4"};
   block->setAllBreaks();
   // Each statement's first instruction runs under its breakpoint, which stays for the next run.
   for (int run = 0; run < 2; run++)
   {
      EXPECT_STREQ(block->exec(function, "twice", nullptr, 2, argv, false, nullptr), "8") << "run " << run;
      for (U32 i = 0; i < block->lineBreaks.size(); i++)
         EXPECT_EQ(block->code[block->lineBreaks.at(i).ip], U32(OpBreak)) << "run " << run << ", line " << i;
   }
   block->clearAllBreaks();
   EXPECT_EQ(CodeTest::writeDso(*block), written);
   block->decRefCount();
   Con::setVariable("$Con::File", "");
   Con::setVariable("$Con::Root", "");
}

// A run entered from outside any script names its block in the file variables at every entry,
// whatever they were set to since the last.
TEST_F(CodeBlockFiles, ARunFromOutsideAnyScriptNamesItsFile)
{
   ConsoleTest::TempWorkingFolder folder;
   std::string written = CodeTest::compileToFile("function where() { return $Con::File @ \"|\" @ $Con::Root; }");
   ASSERT_FALSE(written.empty());
   CodeBlock* block = CodeTest::readDso(written, "where.cs");
   ASSERT_NE(block, nullptr);
   block->incRefCount();
   U32 function = findOp(std::vector<U32>(block->code, block->code + block->codeSize), OpFuncDecl) + 1;
   const char* argv[] = {"where"};
   std::string file = block->name;
   std::string root = block->mRoot ? block->mRoot : "";
   std::string named = file + "|" + root;
   EXPECT_STREQ(block->exec(function, "where", nullptr, 1, argv, false, nullptr), named.c_str());
   EXPECT_STREQ(block->exec(function, "where", nullptr, 1, argv, false, nullptr), named.c_str());
   Con::setVariable("$Con::File", "elsewhere.cs");
   Con::setIntVariable("$Con::Root", 7);
   EXPECT_STREQ(block->exec(function, "where", nullptr, 1, argv, false, nullptr), named.c_str());
   EXPECT_EQ(Con::getVariable("$Con::File"), file);
   EXPECT_EQ(Con::getVariable("$Con::Root"), root);
   Con::setVariable("$Con::File", "");
   Con::setVariable("$Con::Root", "");
   EXPECT_STREQ(block->exec(function, "where", nullptr, 1, argv, false, nullptr), named.c_str());
   block->decRefCount();
   Con::setVariable("$Con::File", "");
   Con::setVariable("$Con::Root", "");
}

TEST_F(CodeBlockFiles, SideTablesAndFreedGlobals)
{
   ConsoleTest::TempWorkingFolder folder;
   CodeBlock* block = CodeTest::readDso(CodeTest::compileToFile("%x = 2.5 @ \"s\";"), "side.cs");
   ASSERT_NE(block, nullptr);
   EXPECT_EQ(block->getCallEntry(0), nullptr);
   Namespace::Entry* entries[2] = {reinterpret_cast<Namespace::Entry*>(0x10), reinterpret_cast<Namespace::Entry*>(0x20)};
   U32 a = block->addCallEntry(entries[0]);
   U32 b = block->addCallEntry(entries[1]);
   EXPECT_NE(a, b);
   EXPECT_EQ(block->getCallEntry(a), entries[0]);
   EXPECT_EQ(block->getCallEntry(b), entries[1]);
   EXPECT_EQ(block->getCallEntry(b + 1), nullptr);
   EXPECT_EQ(block->getIdent(1000), nullptr);

   EXPECT_FALSE(CodeTest::writeDso(*block).empty());
   block->freeGlobalTables();
   EXPECT_EQ(block->globalStrings, nullptr);
   EXPECT_EQ(block->globalFloats, nullptr);
   EXPECT_TRUE(CodeTest::writeDso(*block).empty());
   delete block;
}

TEST_F(CodeBlockFiles, HugeLineNumbersKeepTheBreakListSound)
{
   // Line words are unsigned; gaps beyond the signed range wrap instead of overflowing.
   CodeTest::DsoBuilder file;
   file.code = {OpLoadImmInt, 0, OpIntToNone, OpReturn};
   file.pairs = {0x80000001u, 0, 1, 3};
   file.identWords = {0};
   CodeBlock* block = CodeTest::readDso(file.bytes(), "huge.cs");
   ASSERT_NE(block, nullptr);
   ASSERT_EQ(block->breakListSize, 4u);
   EXPECT_EQ(U32(block->breakList[0]), 0x80000000u);
   EXPECT_EQ(block->breakList[1], 1);
   // From line 0x80000001 back to line 1.
   EXPECT_EQ(U32(block->breakList[2]), 0x7fffffffu);
   EXPECT_EQ(block->breakList[3], 1);
   delete block;
}
