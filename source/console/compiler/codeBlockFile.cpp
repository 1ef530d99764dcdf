// Compiled-script files of code blocks: compiling source into one, reading one back (every
// part checked before the block takes it), and writing a block out again.
//
// Layout (little-endian): version; global string table size and bytes; function string
// table size and bytes; global float count and doubles; function float count and doubles;
// code size c; line-break pair count p; c code words, each one byte when below 255, else the
// byte 255 and the word; p (line, ip) pairs; identifier group count, then per group the
// global string offset of the name, the ip count and the ips whose words name it.
#include "console/compiler/codeBlock.h"

#include "console/compiler/codeVerifier.h"
#include "console/compiler/compileSession.h"
#include "console/compiler/compiler.h"
#include "console/compiler/compilerArena.h"
#include "console/console.h"
#include "console/interpreter/fusion.h"
#include "core/fileStream.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/wholeRead.h"

#include <cstring>

namespace
{
// Code words below this are written as one byte.
constexpr U32 ByteWordLimit = 255;
// Bytes the reader takes from its stream at once.
constexpr U32 ReadBlockSize = 64 * 1024;

bool writeWords(Stream& stream, const U32* words, U32 count)
{
   for (U32 i = 0; i < count; i++)
      if (!stream.write(words[i]))
         return false;
   return true;
}

bool writeStrings(Stream& stream, U32 size, const char* strings)
{
   return stream.write(size) && (!size || stream.write(size, strings));
}

bool writePairs(Stream& stream, const LineBreakTable& pairs)
{
   bool written = true;
   pairs.forEach([&](const LineBreakTable::Pair& pair) {
      written = stream.write(pair.line) && stream.write(pair.ip);
      return written;
   });
   return written;
}

bool writeFloats(Stream& stream, U32 count, const F64* floats)
{
   if (!stream.write(count))
      return false;
   for (U32 i = 0; i < count; i++)
      if (!stream.write(floats[i]))
         return false;
   return true;
}

// Writes a block's tables with the given code (identifier words 0), its line-break pairs as
// (line, ip) words and identifier table words.
bool writeFile(Stream& stream, const CodeBlock& block, const U32* code, const Vector<U32>& identWords)
{
   Vector<U8> packed;
   for (U32 i = 0; i < block.codeSize; i++)
   {
      U32 word = code[i];
      if (word < ByteWordLimit)
      {
         packed.push_back(U8(word));
         continue;
      }
      packed.push_back(U8(ByteWordLimit));
      for (U32 shift = 0; shift < 32; shift += 8)
         packed.push_back(U8(word >> shift));
   }
   return stream.write(CodeBlock::DSOVersion) &&
          writeStrings(stream, block.globalStringsSize, block.globalStrings) &&
          writeStrings(stream, block.functionStringsSize, block.functionStrings) &&
          writeFloats(stream, block.globalFloatCount, block.globalFloats) &&
          writeFloats(stream, block.functionFloatCount, block.functionFloats) && stream.write(block.codeSize) &&
          stream.write(block.lineBreaks.size()) && stream.write(packed.size(), packed.address()) &&
          writePairs(stream, block.lineBreaks) && writeWords(stream, identWords.address(), identWords.size());
}

// Reads the parts of a file with the bytes left in the stream in view, so that no count in
// a damaged file makes a larger allocation than the file could fill. The bytes come from the
// stream a block at a time: a file of many small words makes few stream calls (an archive's
// stream inflates on each).
class FileReader
{
public:
   explicit FileReader(Stream& stream) : mStream(stream) { mBlock.setSize(ReadBlockSize); }

   const char* error() const { return mError; }

   // The bytes of the file not yet taken.
   U64 remaining() const
   {
      U32 size = mStream.getStreamSize();
      U32 position = mStream.getPosition();
      return (size > position ? size - position : 0) + (mFilled - mAt);
   }

   bool fail(const char* error)
   {
      if (!mError)
         mError = error;
      return false;
   }

   bool read(U32& value) { return readBytes(sizeof(value), &value); }

   // A count of items of itemSize bytes each that the rest of the file can hold.
   bool readCount(U32& count, U32 itemSize, const char* what)
   {
      if (!read(count))
         return false;
      return U64(count) * itemSize <= remaining() || fail(what);
   }

   bool readBytes(U32 size, void* destination)
   {
      U8* out = static_cast<U8*>(destination);
      while (size)
      {
         if (mAt == mFilled && !refill())
            return fail("it ends early");
         U32 taken = size < mFilled - mAt ? size : mFilled - mAt;
         std::memcpy(out, mBlock.address() + mAt, taken);
         mAt += taken;
         out += taken;
         size -= taken;
      }
      return true;
   }

   bool readStrings(char*& strings, U32& size)
   {
      if (!readCount(size, 1, "a string table is larger than the file"))
         return false;
      if (!size)
         return true;
      strings = static_cast<char*>(Memory::alloc(size));
      // Every entry ends in a NUL, so the table does too.
      return readBytes(size, strings) && (strings[size - 1] == 0 || fail("a string table does not end in NUL"));
   }

   bool readFloats(F64*& floats, U32& count)
   {
      if (!readCount(count, sizeof(F64), "a float table is larger than the file"))
         return false;
      if (!count)
         return true;
      floats = new F64[count];
      return readBytes(count * U32(sizeof(F64)), floats);
   }

   // Reads count code words: the one-byte words of each block in one pass, the others (and
   // those that start a block) one at a time.
   bool readCode(U32* code, U32 count)
   {
      for (U32 i = 0; i < count;)
      {
         const U8* bytes = mBlock.address();
         U32 at = mAt;
         while (i < count && at < mFilled && bytes[at] < ByteWordLimit)
            code[i++] = bytes[at++];
         mAt = at;
         if (i < count && !readCodeWord(code[i++]))
            return false;
      }
      return true;
   }

private:
   bool readCodeWord(U32& word)
   {
      U8 byte;
      if (!readBytes(1, &byte))
         return false;
      word = byte;
      return byte < ByteWordLimit || read(word);
   }

   // Takes the next block of the stream; false when the stream has nothing left.
   bool refill()
   {
      U32 size = mStream.getStreamSize();
      U32 position = mStream.getPosition();
      U32 left = size > position ? size - position : 0;
      U32 count = left < ReadBlockSize ? left : ReadBlockSize;
      if (!count || !mStream.read(count, mBlock.address()))
         return false;
      mAt = 0;
      mFilled = count;
      return true;
   }

   Stream& mStream;
   Vector<U8> mBlock;
   U32 mAt = 0;
   U32 mFilled = 0;
   const char* mError = nullptr;
};
} // namespace

bool CodeBlock::compile(const char* codeFileName, StringTableEntry fileName, const char* script)
{
   CompileSession session;
   // The code is generated before the file is opened, so that no partial file is left when
   // generation fails.
   bool sound = generateCode(fileName, script, true);
   Vector<U32> identWords = Compiler::getIdentTable().getFileWords();
   if (!sound)
      return false;

   FileStream stream;
   bool opened = gResourceManager ? gResourceManager->openFileForWrite(stream, codeFileName)
                                  : stream.open(codeFileName, FileStream::Write);
   if (!opened)
      return false;
   if (!writeFile(stream, *this, code, identWords))
   {
      Con::errorf("CodeBlock::compile - could not write %s.", codeFileName);
      return false;
   }
   return true;
}

bool CodeBlock::read(StringTableEntry fileName, Stream& stream)
{
   FileReader reader(stream);
   U32 pairCount = 0;
   Vector<U32> identWords;
   // Every table is read whole, and the code takes four bytes a word: the whole-read limit
   // bounds the file and the memory of its code.
   const U64 limit = WholeRead::getLimit();
   bool sound = (reader.remaining() <= limit ||
                 reader.fail("it is larger than $Pref::ResourceManager::maxWholeReadSize lets be read")) &&
                reader.readStrings(globalStrings, globalStringsSize) &&
                reader.readStrings(functionStrings, functionStringsSize) &&
                reader.readFloats(globalFloats, globalFloatCount) &&
                reader.readFloats(functionFloats, functionFloatCount) &&
                reader.readCount(codeSize, 1, "the code is larger than the file") &&
                reader.readCount(pairCount, 2 * sizeof(U32), "the line-break table is larger than the file");
   if (sound)
   {
      if (!codeSize)
         sound = reader.fail("it holds no code");
      else if (U64(codeSize) + 2 * sizeof(U32) * U64(pairCount) > reader.remaining())
         sound = reader.fail("the code and its line-break table are larger than the file");
      else if ((U64(codeSize) + 2 * U64(pairCount)) * sizeof(U32) > limit)
         sound = reader.fail("the code needs more memory than $Pref::ResourceManager::maxWholeReadSize lets be read");
      else
      {
         allocateCode(codeSize);
         sound = reader.readCode(code, codeSize);
         for (U32 i = 0; sound && i < pairCount; i++)
         {
            U32 line = 0;
            U32 ip = 0;
            sound = reader.read(line) && reader.read(ip);
            if (sound)
               lineBreaks.append(line, ip);
         }
         lineBreaks.shrinkToFit();
      }
   }
   // The identifier groups, kept as the file gives them until they are checked.
   U32 groupCount = 0;
   sound = sound && reader.readCount(groupCount, 2 * sizeof(U32), "the identifier table is larger than the file");
   for (U32 g = 0; sound && g < groupCount; g++)
   {
      U32 offset = 0;
      U32 ipCount = 0;
      sound = reader.read(offset) && reader.readCount(ipCount, sizeof(U32), "the identifier table is larger than the file");
      identWords.push_back(offset);
      identWords.push_back(ipCount);
      for (U32 i = 0; sound && i < ipCount; i++)
      {
         U32 ip = 0;
         sound = reader.read(ip);
         identWords.push_back(ip);
      }
   }

   CodeVerifier::WordKinds kinds;
   const char* reason = reader.error();
   if (sound)
   {
      CodeVerifier::CodeView view = {code, codeSize, globalStringsSize, functionStringsSize,
                                     globalFloatCount, functionFloatCount, 1};
      reason = CodeVerifier::verify(view, kinds);
   }
   if (!reason)
   {
      U32 previousIp = 0;
      lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
         if (pair.ip >= codeSize || kinds[pair.ip] != CodeVerifier::WordInstruction || pair.ip < previousIp)
            reason = "a line break names no instruction in order";
         previousIp = pair.ip;
         return !reason;
      });
   }
   for (U32 at = 0; !reason && at < identWords.size(); at += 2 + identWords[at + 1])
   {
      if (identWords[at] >= globalStringsSize)
         reason = "an identifier lies outside the global strings";
      for (U32 i = 0; !reason && i < identWords[at + 1]; i++)
      {
         U32 ip = identWords[at + 2 + i];
         if (ip >= codeSize || kinds[ip] != CodeVerifier::WordIdent)
            reason = "an identifier patch names no identifier word";
      }
   }
   if (reason)
   {
      Con::errorf("CodeBlock::read - %s is damaged: %s.", fileName ? fileName : "<input>", reason);
      freeTables();
      return false;
   }

   for (U32 at = 0; at < identWords.size(); at += 2 + identWords[at + 1])
   {
      U32 offset = identWords[at];
      U32 word = addIdent(StringTable::insert(globalStrings + offset), offset);
      for (U32 i = 0; i < identWords[at + 1]; i++)
         code[identWords[at + 2 + i]] = word;
   }
   setNames(fileName, true);
   if (name)
      addToCodeList();
   prepareToRun();
   return true;
}

void CodeBlock::getCompiledCode(Vector<U32>& out) const
{
   out.setSize(codeSize);
   for (U32 i = 0; i < codeSize; i++)
      out[i] = code[i];
   lineBreaks.forEach([&](const LineBreakTable::Pair& pair) {
      out[pair.ip] = pair.opcode;
      return true;
   });
   Interpreter::restoreOriginalOpcodes(out.address(), codeSize);
}

bool CodeBlock::write(Stream& stream) const
{
   if (!codeSize || mGlobalTablesFreed)
      return false;

   // The code as it was read, then identifier words back to 0 with their ips listed by name.
   Vector<U32> plainCode;
   getCompiledCode(plainCode);

   // A block whose code has run (calls resolved in place) no longer verifies.
   CodeVerifier::CodeView view = {plainCode.address(), codeSize, globalStringsSize, functionStringsSize,
                                  globalFloatCount, functionFloatCount, mIdents.size()};
   CodeVerifier::WordKinds kinds;
   if (CodeVerifier::verify(view, kinds))
      return false;
   Compiler::IdentTable idents;
   for (U32 ip = 0; ip < codeSize; ip++)
      if (kinds[ip] == CodeVerifier::WordIdent && plainCode[ip])
      {
         idents.add(mIdents[plainCode[ip]].stringOffset, ip);
         plainCode[ip] = 0;
      }
   return writeFile(stream, *this, plainCode.address(), idents.getFileWords());
}
