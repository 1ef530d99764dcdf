// Helpers of the code generation and code block tests (see codeTestSupport.h).
#include "console/compiler/codeTestSupport.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeVerifier.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/opcodes.h"
#include "core/memStream.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace CodeTest
{
namespace
{
using namespace Compiler;

// The table packs NUL-terminated strings end to end, and the offset is a byte position in it. With
// "ab", NUL, "cd", NUL, offset 3 reads on to the next NUL and gives "cd" in quotes.
std::string quoted(const std::string& table, U32 offset)
{
   // A damaged offset must not be read through, so one at or past the table's end becomes a marker
   // in the listing.
   if (offset >= table.size())
      return "<bad string>";
   return "\"" + std::string(table.c_str() + offset) + "\"";
}

void append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* format, ...)
{
   // Longer text is cut to 255 characters; the callers here format a single number at a time.
   char buffer[256];
   va_list args;
   va_start(args, format);
   vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   out += buffer;
}
} // namespace

Captured capture(const CodeBlock& block)
{
   Captured out;
   // The code as compiled, without the interpreter's fused instructions.
   Vector<U32> code;
   block.getCompiledCode(code);
   out.code.assign(code.address(), code.address() + code.size());
   block.lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      out.lines.push_back(pair.line);
      out.lineIps.push_back(pair.ip);
      return true;
   });
   // The size is passed because the table has NULs between its strings; assigning from the pointer
   // alone would stop at the first.
   if (block.globalStrings)
      out.globalStrings.assign(block.globalStrings, block.globalStringsSize);
   if (block.functionStrings)
      out.functionStrings.assign(block.functionStrings, block.functionStringsSize);
   if (block.globalFloats)
      out.globalFloats.assign(block.globalFloats, block.globalFloats + block.globalFloatCount);
   if (block.functionFloats)
      out.functionFloats.assign(block.functionFloats, block.functionFloats + block.functionFloatCount);

   // One entry per code word, so that listing can look a name up by the position of its operand.
   out.idents.resize(block.codeSize);
   CodeVerifier::CodeView view = {code.address(), block.codeSize, block.globalStringsSize, block.functionStringsSize,
                                  block.globalFloatCount, block.functionFloatCount, U32_MAX};
   CodeVerifier::WordKinds kinds;
   // A false result means the code verified, and only then does kinds tell which words are
   // identifiers. When verification fails, every entry stays empty.
   if (!CodeVerifier::verify(view, kinds))
      for (U32 ip = 0; ip < block.codeSize; ip++)
         if (kinds[ip] == CodeVerifier::WordIdent)
         {
            StringTableEntry ident = block.getIdent(code[ip]);
            // A std::string cannot be made from a null pointer, so a word that names nothing
            // becomes "".
            out.idents[ip] = ident ? ident : "";
         }
   return out;
}

Captured compileInMemory(const std::string& text, const char* fileName)
{
   Captured captured;
   CodeBlock* block = new CodeBlock;
   if (block->compileInMemory(fileName ? StringTable::insert(fileName, true) : nullptr, text.c_str()) && block->code)
   {
      captured = capture(*block);
      // Set after the assignment above, which replaces the whole struct with one whose flag is
      // still false.
      captured.compiled = true;
   }
   // Capture copied what it needs, so the block can go whether or not it compiled.
   delete block;
   return captured;
}

std::string listing(const Captured& code, U32 from, U32 to)
{
   std::string out;
   U32 end = to < code.code.size() ? to : U32(code.code.size());
   U32 functionEnd = 0;
   // The walk starts at 0 even when from is larger: instructions differ in length, and the
   // function that from lies in is known only by passing its declaration. Only the printing waits
   // for from.
   for (U32 ip = 0; ip < end;)
   {
      U32 op = code.code[ip];
      // Without a known opcode the instruction's length is unknown, so the listing ends here with
      // what it has.
      if (op >= OpInvalid)
         return out + "<bad opcode>";
      const OpcodeInfo& info = getOpcodeInfo(op);
      // A function declaration is longer than its fixed operands: one identifier word per
      // parameter follows them. With an argument count of 2, two words are added to count, and the
      // loop below prints them as identifiers.
      U32 count = info.operandCount + (op == OpFuncDecl ? code.code[ip + 1 + FuncDeclArgcWord] : 0);
      // Taken before functionEnd is updated below, so a declaration reads the global tables and
      // its body the function tables. If a declaration fills ips 0 to 7 and its end ip is 20, ips
      // 8 to 19 are in the function and 20 is global again.
      bool inFunction = ip < functionEnd;
      if (ip >= from)
      {
         if (!out.empty())
            out += ", ";
         out += info.name + 2;
         for (U32 k = 0; k < count; k++)
         {
            U32 at = ip + 1 + k;
            U32 word = code.code[at];
            OperandKind kind = k < info.operandCount ? info.operands[k] : OperandIdent;
            const std::string& strings = inFunction ? code.functionStrings : code.globalStrings;
            const std::vector<F64>& floats = inFunction ? code.functionFloats : code.globalFloats;
            out += " ";
            switch (kind)
            {
            case OperandIdent:
               // Only a zero word without a name prints "-"; another word without a name leaves
               // just the space.
               if (code.idents[at].empty() && !word)
                  out += "-";
               else
                  for (char c : code.idents[at])
                     out += char(std::tolower(U8(c)));
               break;
            case OperandString:
            case OperandTagString:
               out += quoted(strings, word);
               break;
            case OperandFloat:
               if (word < floats.size())
                  append(out, "%g", floats[word]);
               else
                  out += "<bad float>";
               break;
            case OperandTarget:
               append(out, "@%u", word);
               break;
            default:
               append(out, "%u", word);
               break;
            }
         }
      }
      if (op == OpFuncDecl)
         functionEnd = code.code[ip + 1 + FuncDeclEndIpWord];
      ip += 1 + count;
   }
   return out;
}

std::string compileListing(const std::string& text)
{
   Captured code = compileInMemory(text);
   EXPECT_TRUE(code.compiled) << text;
   // EXPECT_TRUE records the failure but does not leave the function, so the empty result is
   // returned here.
   if (!code.compiled)
      return "";
   // The final return is a single word, so leaving out the last word leaves out exactly that
   // instruction.
   return listing(code, 0, U32(code.code.size() - 1));
}

// Each table is preceded by its size: bytes for strings, elements for floats. The code size and
// pair count both come before the code, and words go out in the machine's own byte order. Parse
// reads in the same order, so a change here needs the same change there.
std::string DsoBuilder::bytes() const
{
   std::string out;
   auto word = [&out](U32 value) { out.append(reinterpret_cast<const char*>(&value), 4); };
   word(version);
   word(U32(globalStrings.size()));
   out += globalStrings;
   word(U32(functionStrings.size()));
   out += functionStrings;
   for (const std::vector<F64>* floats : {&globalFloats, &functionFloats})
   {
      word(U32(floats->size()));
      out.append(reinterpret_cast<const char*>(floats->data()), floats->size() * sizeof(F64));
   }
   // The override changes only the stated size; the code words below are still written in full,
   // which makes a file whose header disagrees with its contents.
   word(overrideCodeSize ? codeSize : U32(code.size()));
   word(U32(pairs.size() / 2));
   for (U32 value : code)
   {
      // Small words take one byte, and byte 255 marks a full word after it. So 254 takes one byte,
      // while 255 itself must take the long form of five, or it would be read as the marker.
      if (value < 255)
         out += char(value);
      else
      {
         out += char(255);
         word(value);
      }
   }
   for (U32 value : pairs)
      word(value);
   // No size is written first, since identWords already begins with its group count.
   for (U32 value : identWords)
      word(value);
   return out;
}

DsoBuilder DsoBuilder::parse(const std::string& bytes)
{
   DsoBuilder out;
   size_t at = 0;
   // Past the end this gives 0 but still moves on, so the loop that reads until the end of the
   // bytes finishes even if fewer than four are left.
   auto word = [&]() {
      U32 value = 0;
      if (at + 4 <= bytes.size())
         std::memcpy(&value, bytes.data() + at, 4);
      at += 4;
      return value;
   };
   auto text = [&](std::string& into) {
      U32 size = word();
      into = bytes.substr(at, size);
      at += size;
   };
   auto floats = [&](std::vector<F64>& into) {
      U32 count = word();
      into.resize(count);
      // An empty vector may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (count)
         std::memcpy(into.data(), bytes.data() + at, count * sizeof(F64));
      at += count * sizeof(F64);
   };
   out.version = word();
   text(out.globalStrings);
   text(out.functionStrings);
   floats(out.globalFloats);
   floats(out.functionFloats);
   // Kept in a local, with overrideCodeSize left false, so a test can change the parsed code and
   // bytes() will state the new size.
   U32 codeSize = word();
   U32 pairCount = word();
   for (U32 i = 0; i < codeSize; i++)
   {
      U8 byte = U8(bytes[at++]);
      // The marker byte is already consumed here, so word() reads the four bytes that follow it.
      out.code.push_back(byte < 255 ? byte : word());
   }
   for (U32 i = 0; i < pairCount * 2; i++)
      out.pairs.push_back(word());
   // The identifier table comes last, so whatever remains belongs to it and its groups need not be
   // decoded.
   while (at < bytes.size())
      out.identWords.push_back(word());
   return out;
}

CodeBlock* readDso(const std::string& bytes, const char* fileName)
{
   std::vector<char> copy(bytes.begin(), bytes.end());
   MemStream stream(U32(copy.size()), copy.data(), true, false);
   U32 version = 0;
   // This takes the version word off the stream, so the block's read starts just after it. A wrong
   // version returns before any block is made.
   if (!stream.read(&version) || version != CodeBlock::DSOVersion)
      return nullptr;
   CodeBlock* block = new CodeBlock;
   if (!block->read(fileName ? StringTable::insert(fileName, true) : nullptr, stream))
   {
      delete block;
      return nullptr;
   }
   // The caller owns the block and must delete it.
   return block;
}

std::string writeDso(const CodeBlock& block)
{
   // The buffer is fixed at 1 MiB, which bounds the size of file a test can write.
   std::vector<char> buffer(1 << 20);
   MemStream stream(U32(buffer.size()), buffer.data(), false, true);
   if (!block.write(stream))
      return "";
   // The stream's position is the number of bytes written, so the unused rest of the buffer is
   // left out.
   return std::string(buffer.data(), stream.getPosition());
}

std::string compileToFile(const std::string& text, const std::string& path)
{
   if (gResourceManager)
      gResourceManager->setWritablePaths(std::filesystem::current_path().c_str());
   std::string full = std::filesystem::current_path().string() + "/" + path;
   CodeBlock block;
   // The script's name is the same whatever path the output has.
   if (!block.compile(full.c_str(), StringTable::insert("compiled.cs", true), text.c_str()))
      return "";
   return ConsoleTest::readFile(full);
}
} // namespace CodeTest
