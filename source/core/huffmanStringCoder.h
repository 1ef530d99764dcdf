// The fixed Huffman code for strings in bit streams, built once from a table of character
// frequencies of typical game text. A string goes out Huffman-coded only when that is shorter
// than its raw bytes.
#pragma once

#include "core/vector.h"
#include "platform/types.h"

class BitStream;

class HuffmanStringCoder
{
public:
   struct Node
   {
      U32 pop;
      // A child at or above 0 is a node index; below 0 it names leaf -(index + 1).
      S16 index0;
      S16 index1;
   };

   struct Leaf
   {
      U32 pop;
      U8 numBits;
      U8 symbol;
      U32 code; // numBits bits, the first branch in the lowest bit
   };

   // A flag (Huffman or raw), the 8-bit length, then the codes or the bytes. At most
   // min(maxLength, 255) characters are written; a null text writes an empty raw string.
   void writeString(BitStream* stream, const char* text, S32 maxLength = 255);
   // Reads one string into destination (256 bytes), always terminated. A stream that runs out
   // leaves what was read before the end.
   void readString(BitStream* stream, char* destination);

   // The code of one byte value (the table is built on first use).
   const Leaf& getLeaf(U8 symbol);

private:
   void build();
   void generateCodes(S16 index, U32 code, U32 depth);
   S16 addNode(const Node& node);

   bool mBuilt = false;
   Vector<Node> mNodes;
   Vector<Leaf> mLeaves;
};

// The one coder every bit stream uses.
extern HuffmanStringCoder gHuffmanStringCoder;
