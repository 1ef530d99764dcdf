// Helpers shared by the code generation and code block tests: compiling text in memory and
// capturing the block made, a readable listing of code words, and a
// builder of compiled-script files from their parts (to make sound and damaged files).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class CodeBlock;

namespace CodeTest
{
// A copy of a compiled block.
struct Captured
{
   bool compiled = false;
   std::vector<U32> code;
   std::vector<U32> lines; // per line-break pair, in order
   std::vector<U32> lineIps;
   std::string globalStrings;
   std::string functionStrings;
   std::vector<F64> globalFloats;
   std::vector<F64> functionFloats;
   std::vector<std::string> idents; // per code word: the identifier it names, or ""
};

// Copies a block's code and tables (identifier words resolved through the block).
Captured capture(const CodeBlock& block);

// Compiles text in memory, as CodeBlock::compileExec does before it runs the block, and
// captures the block; compiled is false when nothing was compiled.
Captured compileInMemory(const std::string& text, const char* fileName = nullptr);

// The instructions from ip from up to (not including) ip to, one per item joined by ", ": the
// opcode name without "Op", then its operands: identifiers by name in lower case (they are
// interned without regard to case; "-" for none), strings quoted, floats by value, jump
// targets as "@ip", other operands as numbers.
std::string listing(const Captured& code, U32 from = 0, U32 to = U32_MAX);

// The listing of text compiled in memory, without the final return.
std::string compileListing(const std::string& text);

// A compiled-script file from its parts, as the file format lays them out.
struct DsoBuilder
{
   U32 version = 41;
   std::string globalStrings;
   std::string functionStrings;
   std::vector<F64> globalFloats;
   std::vector<F64> functionFloats;
   std::vector<U32> code;
   std::vector<U32> pairs; // line, ip, line, ip ...
   std::vector<U32> identWords; // group count, then offset, count, ips per group
   // A code size other than code.size() when set.
   bool overrideCodeSize = false;
   U32 codeSize = 0;

   std::string bytes() const;
   // The parts of a sound file's bytes.
   static DsoBuilder parse(const std::string& bytes);
};

// Reads a compiled-script file's bytes into a new block (after checking the version word);
// the block, or null (the block deleted) when reading fails.
CodeBlock* readDso(const std::string& bytes, const char* fileName);

// Writes a block as a compiled-script file; "" when the block refuses.
std::string writeDso(const CodeBlock& block);

// Compiles text into the compiled-script file path (in the working folder) and returns its
// bytes; "" when compiling fails.
std::string compileToFile(const std::string& text, const std::string& path = "compiled.cs.dso");
} // namespace CodeTest
