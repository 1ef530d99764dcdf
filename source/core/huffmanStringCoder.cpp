// The fixed Huffman string code: the frequency table, the tree built from it on first use, and
// writing and reading strings with it.
#include "core/huffmanStringCoder.h"

#include <cstring>

#include "core/bitStream.h"

HuffmanStringCoder gHuffmanStringCoder;

namespace
{
// How often each byte value occurs in typical game text; every leaf's population is its count
// plus 1, so that every byte value has a code.
const U32 kCharFrequencies[256] = {
   // 0 - 31: tab and newline
   0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   // 32 - 47: space ! " # $ % & ' ( ) * + , - . /
   2809, 68, 0, 27, 0, 58, 3, 62, 4, 7, 0, 0, 15, 65, 554, 3,
   // 48 - 63: digits, : ; < = > ?
   394, 404, 189, 117, 30, 51, 27, 15, 34, 32, 80, 1, 142, 3, 142, 39,
   // 64 - 95: @, A - Z, [ \ ] ^ _
   0, 144, 125, 44, 122, 275, 70, 135, 61, 127, 8, 12, 113, 246, 122, 36, 185, 1, 149, 309, 335, 12, 11, 14, 54,
   151, 0, 0, 2, 0, 0, 211,
   // 96 - 127: `, a - z, { | } ~ DEL
   0, 2090, 344, 736, 993, 2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713, 562, 3, 1775, 1149, 1469,
   979, 407, 553, 59, 279, 31, 0, 0, 0, 68, 0,
   // 128 - 255: none
};

// One entry of the build's work list: a node index, or -(leaf index + 1), and its population.
struct WorkEntry
{
   S16 index;
   U32 pop;
};
} // namespace

S16 HuffmanStringCoder::addNode(const Node& node)
{
   mNodes.push_back(node);
   return S16(mNodes.size() - 1);
}

void HuffmanStringCoder::build()
{
   mLeaves.setSize(256);
   Vector<WorkEntry> work(256);
   for (U32 c = 0; c < 256; c++)
   {
      mLeaves[c] = {kCharFrequencies[c] + 1, 0, U8(c), 0};
      work.push_back({S16(-S32(c) - 1), mLeaves[c].pop});
   }

   // Node 0 is the root: reserved now, filled when the tree is complete.
   mNodes.clear();
   addNode({0, 0, 0});

   while (work.size() > 1)
   {
      // The two smallest populations; among equal ones the earlier entry wins.
      U32 pick0 = 0;
      U32 pick1 = 0;
      U32 min0 = U32_MAX;
      U32 min1 = U32_MAX;
      for (U32 i = 0; i < work.size(); i++)
      {
         if (work[i].pop < min0)
         {
            min1 = min0;
            pick1 = pick0;
            min0 = work[i].pop;
            pick0 = i;
         }
         else if (work[i].pop < min1)
         {
            min1 = work[i].pop;
            pick1 = i;
         }
      }

      const S16 node = addNode({min0 + min1, work[pick0].index, work[pick1].index});
      const U32 low = pick0 < pick1 ? pick0 : pick1;
      const U32 high = pick0 < pick1 ? pick1 : pick0;
      work[low] = {node, min0 + min1};
      if (high != work.size() - 1)
         work[high] = work.last();
      work.pop_back();
   }

   mNodes[0] = mNodes.last();
   generateCodes(0, 0, 0);
   mBuilt = true;
}

void HuffmanStringCoder::generateCodes(S16 index, U32 code, U32 depth)
{
   if (index < 0)
   {
      Leaf& leaf = mLeaves[U32(-(index + 1))];
      leaf.code = code;
      leaf.numBits = U8(depth);
      return;
   }
   const Node node = mNodes[U32(index)];
   generateCodes(node.index0, code, depth + 1);
   generateCodes(node.index1, code | (1u << depth), depth + 1);
}

const HuffmanStringCoder::Leaf& HuffmanStringCoder::getLeaf(U8 symbol)
{
   if (!mBuilt)
      build();
   return mLeaves[symbol];
}

void HuffmanStringCoder::writeString(BitStream* stream, const char* text, S32 maxLength)
{
   if (!text)
   {
      stream->writeFlag(false);
      stream->writeInt(0, 8);
      return;
   }
   if (!mBuilt)
      build();

   U32 length = U32(std::strlen(text));
   const U32 limit = maxLength < 0 ? 0 : (maxLength > 255 ? 255 : U32(maxLength));
   if (length > limit)
      length = limit;

   U32 codedBits = 0;
   for (U32 i = 0; i < length; i++)
      codedBits += mLeaves[U8(text[i])].numBits;

   if (stream->writeFlag(codedBits < length * 8))
   {
      stream->writeInt(S32(length), 8);
      for (U32 i = 0; i < length; i++)
      {
         const Leaf& leaf = mLeaves[U8(text[i])];
         stream->writeBits(leaf.numBits, &leaf.code);
      }
   }
   else
   {
      stream->writeInt(S32(length), 8);
      stream->writeBits(S32(length * 8), text);
   }
}

void HuffmanStringCoder::readString(BitStream* stream, char* destination)
{
   if (!mBuilt)
      build();

   destination[0] = 0;
   const bool coded = stream->readFlag();
   const U32 length = U32(stream->readInt(8));
   if (!stream->isValid())
      return;

   if (coded)
   {
      for (U32 i = 0; i < length; i++)
      {
         // Walk from the root to a leaf; a stream that runs out reads 0 bits, which still end
         // at a leaf, and stops the string there.
         S16 index = 0;
         while (index >= 0)
         {
            const Node& node = mNodes[U32(index)];
            index = stream->readFlag() ? node.index1 : node.index0;
         }
         if (!stream->isValid())
         {
            destination[i] = 0;
            return;
         }
         destination[i] = char(mLeaves[U32(-(index + 1))].symbol);
      }
   }
   else
   {
      stream->readBits(S32(length * 8), destination);
      if (!stream->isValid())
      {
         destination[0] = 0;
         return;
      }
   }
   destination[length] = 0;
}
