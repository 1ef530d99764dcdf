// The compiled-code verifier: checks a code stream against its tables before any of it runs,
// so that a damaged or hostile compiled script never reaches the interpreter. It checks every
// opcode and operand (string offsets and float indices against the table in use, identifier
// words, flags, call kinds), that jumps land on instructions of the same function or of the
// top-level code, and that every path keeps the interpreter's integer, float and string
// stacks and argument frames balanced, never below empty or above their sizes, and leaves
// them as it found them at each return. It follows object creations as the interpreter does:
// each object is added once and ended once, inside the creation that made it, fields select
// only an object not yet added, a failed add goes on at its creation's fail address with the
// depths the creation had, and no run returns with a creation open.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

namespace CodeVerifier
{
// Entries of the interpreter's integer, float, string-start and argument-frame stacks.
constexpr U32 StackSize = 1024;

// What each word of a verified code stream is.
enum WordKind : U8
{
   WordOperand = 0,
   WordInstruction, // an opcode word
   WordIdent, // an identifier operand
};

// The kind of every word of a code stream, two bits a word: a compiled script has about as
// many words as its text has bytes, and the kinds live while the code is verified.
class WordKinds
{
public:
   // Makes size words, all operands.
   void reset(U32 size)
   {
      mBits.setSize((size + WordsPerUnit - 1) / WordsPerUnit);
      for (U64& unit : mBits)
         unit = 0;
   }
   void set(U32 ip, WordKind kind)
   {
      U64& unit = mBits[ip / WordsPerUnit];
      U32 shift = ip % WordsPerUnit * 2;
      unit = (unit & ~(U64(3) << shift)) | U64(kind) << shift;
   }
   WordKind operator[](U32 ip) const { return WordKind(mBits[ip / WordsPerUnit] >> (ip % WordsPerUnit * 2) & 3); }

private:
   static constexpr U32 WordsPerUnit = 32;
   Vector<U64> mBits;
};

struct CodeView
{
   const U32* code;
   U32 codeSize;
   U32 globalStringsSize;
   U32 functionStringsSize;
   U32 globalFloatCount;
   U32 functionFloatCount;
   // Identifier words must lie below this; 1 allows only 0 (no identifier), as in files.
   U32 identLimit;
};

// Null when the code is sound, with the kind of every word in kinds; otherwise a text saying
// what is wrong and where, valid until the next call.
const char* verify(const CodeView& view, WordKinds& kinds);
} // namespace CodeVerifier
