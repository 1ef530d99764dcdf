// TSShape: reading shape files of the older layout, which stores its sections one after another
// in the file instead of in three streams. Each section is converted into the streams of the
// current layout (in the write buffers of the assembly buffer, with the checkpoints the
// assembly expects), and the shape is then assembled from them as any other.
#include <algorithm>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "core/stream.h"
#include "platform/numberConversion.h"
#include "ts/tsDeclaredCount.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

namespace
{
// Versions from this one on store primitives and indices as 16-bit values.
constexpr S32 ShortPrimitiveVersion = 18;
// Translucent materials of older exporters get zero-border mip maps.
constexpr S32 ZeroBorderExporterVersion = 116;
constexpr U32 MaxNameLength = 255;

// The slots of the current layout's header, filled as the sections are read.
enum HeaderSlot
{
   NodeCount,
   ObjectCount,
   DecalCount,
   SubShapeCount,
   IflCount,
   NodeStateCount,
   ObjectStateCount,
   DecalStateCount,
   TriggerCount,
   DetailCount,
   MeshCount,
   SkinCount,
   NameCount,
   SmallestSize,
   SmallestDetail,
   HeaderWords
};

// Reads the old file and writes the converted streams. Every value is read before it is
// written, so a count beyond the file ends at the file's end.
class OldShapeConverter
{
public:
   OldShapeConverter(Stream& stream, S32 version) : mStream(stream), mVersion(version) {}

   // The sections before the sequences, which the shape reads itself.
   void convertHead();
   // The sections after the sequences; the material list goes into the shape.
   void convertTail(TSShape& shape);
   // The converted streams as one buffer; false when the file was malformed.
   bool finish(std::vector<S32>& buffer, U32& start16, U32& start8);

private:
   S32 word()
   {
      S32 value = 0;
      if (!mStream.read(&value))
         mOk = false;
      return value;
   }
   // The count of records from first to next; malformed when it leaves the S32 range.
   S32 span(S32 first, S32 next)
   {
      S64 n = S64(next) - first;
      if (n < -0x7FFFFFFFLL || n > 0x7FFFFFFFLL)
         mOk = false;
      return mOk ? S32(n) : 0;
   }
   // A count: a negative one, or one whose records (two bytes each at least) cannot fit in what
   // is left of the file, is malformed.
   S32 count()
   {
      S32 value = word();
      if (value < 0 || (mOk && !TSDeclaredCount::fits(mStream, U64(value), 2, "TSShape::read: a count of records")))
         mOk = false;
      return mOk ? value : 0;
   }
   void copyWords(S64 n)
   {
      for (S64 i = 0; i < n && mOk; i++)
         alloc().set32(word());
   }
   void reserveWords(S32 n)
   {
      for (S32 i = 0; i < n; i++)
         alloc().set32(-1);
   }
   // A count copied, then that many records of wordsEach words.
   S32 copyCounted(S32 wordsEach)
   {
      S32 n = count();
      alloc().set32(n);
      copyWords(S64(n) * wordsEach);
      return n;
   }
   static TSShapeAlloc& alloc() { return TSShape::smAlloc; }

   // A section of records: a count, then per record the stored words and room for the derived
   // ones; a checkpoint ends it.
   void convertRecords(HeaderSlot slot, S32 storedWords, S32 derivedWords, S32 droppedBytes = 0);
   void convertSubShapes();
   void convertNodeStates();
   void convertDecalStates();
   void convertDetails();
   void convertMesh(U32 type);
   void convertPrimitives();
   void convertSkinTables();
   void convertNames();
   void convertSkins(S32 numDetails);

   Stream& mStream;
   const S32 mVersion;
   bool mOk = true;
   S32 mHeader[HeaderWords] = {};
   size_t mSkinTables = 0;
   std::vector<S32> mFirstSkin, mSkinCounts;
};

void OldShapeConverter::convertRecords(HeaderSlot slot, S32 storedWords, S32 derivedWords, S32 droppedBytes)
{
   S32 n = count();
   mHeader[slot] = n;
   for (S32 i = 0; i < n && mOk; i++)
   {
      copyWords(storedWords);
      for (S32 b = 0; b < droppedBytes; b++)
      {
         U8 unused = 0;
         if (!mStream.read(&unused))
            mOk = false;
      }
      reserveWords(derivedWords);
   }
   alloc().setGuard();
}

void OldShapeConverter::convertHead()
{
   alloc().clearWrite();
   reserveWords(HeaderWords);
   alloc().setGuard();
   copyWords(11); // radius, tube radius, center, bounds
   alloc().setGuard();
   // Files before version 17 store a byte per node that nothing uses.
   convertRecords(NodeCount, 2, 3, mVersion < TSShape::KeyframeCountVersion ? 1 : 0);
   convertRecords(ObjectCount, 4, 2);
   convertRecords(DecalCount, 4, 1);
   convertRecords(IflCount, 2, 3);
   convertSubShapes();
   if (mVersion < TSShape::MeshListVersion)
      copyCounted(1);
   TSShape::smOldKeyframes.clear();
   if (mOk && mVersion < TSShape::KeyframeCountVersion && !TSShape::readOldKeyframes(mStream, TSShape::smOldKeyframes))
      mOk = false;
   convertNodeStates();
   convertRecords(ObjectStateCount, 3, 0);
   convertDecalStates();
   convertRecords(TriggerCount, 2, 0);
   convertDetails();
}

void OldShapeConverter::convertTail(TSShape& shape)
{
   // The sections' counts are trusted only once everything before them was read.
   if (!mOk)
      return;
   S32 n = count();
   mHeader[MeshCount] = n;
   for (S32 i = 0; i < n && mOk; i++)
   {
      U32 type = U32(word());
      alloc().set32(S32(type));
      convertMesh(type);
   }
   convertNames();
   if (!mOk)
      return;
   U32 hasMaterials = 0;
   if (!mStream.read(&hasMaterials))
      mOk = false;
   if (mOk && hasMaterials)
   {
      shape.materialList = new TSMaterialList;
      shape.materialList->read(mStream, mVersion);
      if (shape.mExporterVersion < ZeroBorderExporterVersion)
         for (U32 i = 0; i < shape.materialList->size(); i++)
         {
            U32 flags = shape.materialList->getFlags(i);
            if ((flags & TSMaterialList::Translucent) && !(flags & (TSMaterialList::S_Wrap | TSMaterialList::T_Wrap)))
               shape.materialList->setFlags(i, flags | TSMaterialList::MipMap_ZeroBorder);
         }
   }
   if (mOk)
      convertSkins(mHeader[DetailCount]);
}

bool OldShapeConverter::finish(std::vector<S32>& buffer, U32& start16, U32& start8)
{
   buffer = alloc().takeWritten(start16, start8);
   if (!mOk)
      return false;
   std::copy(mHeader, mHeader + HeaderWords, buffer.begin());
   std::copy(mFirstSkin.begin(), mFirstSkin.end(), buffer.begin() + std::ptrdiff_t(mSkinTables));
   std::copy(mSkinCounts.begin(), mSkinCounts.end(),
             buffer.begin() + std::ptrdiff_t(mSkinTables + mFirstSkin.size()));
   return true;
}

void OldShapeConverter::convertSubShapes()
{
   S32 n = count();
   mHeader[SubShapeCount] = n;
   std::vector<S32> firsts[3];
   for (S32 kind = 0; kind < 3 && mOk; kind++)
   {
      for (S32 i = 0; i < n && mOk; i++)
         firsts[kind].push_back(word());
      if (kind < 2)
         word();
      alloc().copyToBuffer32(firsts[kind].data(), S32(firsts[kind].size()));
   }
   alloc().setGuard();
   // Each sub-shape runs to the next one's first, the last to the end of its list.
   const S32 totals[3] = {mHeader[NodeCount], mHeader[ObjectCount], mHeader[DecalCount]};
   for (S32 kind = 0; kind < 3; kind++)
      for (size_t i = 0; i < firsts[kind].size(); i++)
      {
         S32 next = i + 1 < firsts[kind].size() ? firsts[kind][i + 1] : totals[kind];
         alloc().set32(span(firsts[kind][i], next));
      }
   alloc().setGuard();
}

void OldShapeConverter::convertNodeStates()
{
   S32 n = count();
   mHeader[NodeStateCount] = n;
   std::vector<S32> translations;
   for (S32 i = 0; i < n && mOk; i++)
   {
      S16 rotation[4] = {};
      for (S16& value : rotation)
         if (!mStream.read(&value))
            mOk = false;
      alloc().copyToBuffer16(rotation, 4);
      for (S32 k = 0; k < 3; k++)
         translations.push_back(word());
   }
   alloc().copyToBuffer32(translations.data(), S32(translations.size()));
   alloc().setGuard();
}

void OldShapeConverter::convertDecalStates()
{
   // Files before version 14 store no default state per decal: each gets -1 (no frame). The
   // decal count is trusted only once its records were read.
   S32 defaults = mOk && mVersion < TSShape::DefaultDecalStateVersion ? mHeader[DecalCount] : 0;
   reserveWords(defaults);
   S32 n = count();
   mHeader[DecalStateCount] = S32(std::min<S64>(S64(n) + defaults, 0x7FFFFFFF));
   copyWords(n);
   alloc().setGuard();
}

void OldShapeConverter::convertDetails()
{
   S32 n = count();
   mHeader[DetailCount] = n;
   for (S32 i = 0; i < n && mOk; i++)
   {
      S32 detail[4];
      for (S32& value : detail)
         value = word();
      alloc().copyToBuffer32(detail, 4);
      F32 size;
      std::memcpy(&size, &detail[3], sizeof(size));
      const F32 noError = -1.0f;
      S32 noErrorWord;
      std::memcpy(&noErrorWord, &noError, sizeof(noErrorWord));
      alloc().set32(noErrorWord);
      alloc().set32(noErrorWord);
      alloc().set32(0);
      // The last detail with a size of 0 or more is the smallest visible one.
      if (size >= 0)
      {
         // Its whole-number part, held to what the header word stores.
         mHeader[SmallestSize] = S32(std::min<S64>(Number::floatToInt(size), 0x7FFFFFFF));
         mHeader[SmallestDetail] = i;
      }
   }
   alloc().setGuard();
}

void OldShapeConverter::convertPrimitives()
{
   const bool shorts = mVersion >= ShortPrimitiveVersion;
   auto value16 = [&]() -> S16 {
      if (!shorts)
         return S16(word());
      S16 value = 0;
      if (!mStream.read(&value))
         mOk = false;
      return value;
   };
   S32 n = count();
   alloc().set32(n);
   for (S32 i = 0; i < n && mOk; i++)
   {
      S16 run[2] = {value16(), value16()};
      alloc().copyToBuffer16(run, 2);
      alloc().set32(word());
   }
   n = count();
   alloc().set32(n);
   for (S32 i = 0; i < n && mOk; i++)
      alloc().set16(value16());
}

void OldShapeConverter::convertSkinTables()
{
   copyCounted(3);     // initial vertices
   copyWords(S64(count()) * 3); // initial normals, their count dropped
   copyCounted(16);    // initial transforms
   // Vertex, bone and node indices then weights, each counted, become one count over vertex
   // indices, bone indices and weights, then the counted node indices.
   std::vector<S32> lists[4];
   for (std::vector<S32>& list : lists)
   {
      S32 n = count();
      for (S32 i = 0; i < n && mOk; i++)
         list.push_back(word());
   }
   if (lists[1].size() != lists[0].size() || lists[3].size() != lists[0].size())
      mOk = false;
   alloc().set32(S32(lists[0].size()));
   for (S32 list : {0, 1, 3})
      alloc().copyToBuffer32(lists[list].data(), S32(lists[list].size()));
   alloc().set32(S32(lists[2].size()));
   alloc().copyToBuffer32(lists[2].data(), S32(lists[2].size()));
   alloc().setGuard();
}

void OldShapeConverter::convertMesh(U32 type)
{
   if (type == TSMesh::NullMeshType)
      return;
   alloc().setGuard();
   copyWords(2);
   alloc().set32(-1);
   copyWords(10);
   copyCounted(3);
   copyCounted(2);
   copyWords(S64(count()) * 3);
   convertPrimitives();
   alloc().set32(0);
   copyWords(2);
   alloc().setGuard();
   if (type == TSMesh::SkinMeshType)
      convertSkinTables();
   else if (type == TSMesh::SortedMeshType)
   {
      copyCounted(8);
      for (S32 list = 0; list < 4; list++)
         copyCounted(1);
      U8 writeDepth = 0;
      if (!mStream.read(&writeDepth))
         mOk = false;
      alloc().set32(writeDepth);
      alloc().setGuard();
   }
   else if (type == TSMesh::DecalMeshType)
   {
      copyCounted(1);
      for (S32 dropped = 0; dropped < 2; dropped++)
      {
         S32 n = count();
         for (S32 i = 0; i < n && mOk; i++)
            word();
      }
      copyWords(1);
      alloc().setGuard();
   }
}

void OldShapeConverter::convertNames()
{
   alloc().setGuard();
   S32 n = count();
   mHeader[NameCount] = n;
   for (S32 i = 0; i < n && mOk; i++)
   {
      U32 length = U32(word());
      char text[MaxNameLength];
      if (length > MaxNameLength || !mStream.read(length, text))
      {
         mOk = false;
         break;
      }
      alloc().copyToBuffer8(reinterpret_cast<const S8*>(text), S32(length));
      alloc().set8(0);
   }
   alloc().setGuard();
}

void OldShapeConverter::convertSkins(S32 numDetails)
{
   // The two tables come first in the streams but are known only after the skins.
   mSkinTables = alloc().written32().size();
   reserveWords(numDetails * 2);
   alloc().setGuard();
   S32 n = count();
   mHeader[SkinCount] = n;
   for (S32 i = 0; i < n && mOk; i++)
      convertMesh(TSMesh::SkinMeshType);
   alloc().setGuard();
   mFirstSkin.assign(size_t(numDetails), 0);
   mSkinCounts.assign(size_t(numDetails), 0);
   if (n > 0)
   {
      word();
      for (S32& first : mFirstSkin)
         first = word();
      for (size_t d = 0; d < mFirstSkin.size(); d++)
         mSkinCounts[d] = span(mFirstSkin[d], d + 1 < mFirstSkin.size() ? mFirstSkin[d + 1] : n);
   }
}
} // namespace

bool TSShape::readOldShape(Stream& stream)
{
   OldShapeConverter converter(stream, smReadVersion);
   converter.convertHead();
   bool ok = readSequences(stream);
   if (ok)
      converter.convertTail(*this);
   std::vector<S32> buffer;
   U32 start16 = 0, start8 = 0;
   ok = converter.finish(buffer, start16, start8) && ok;
   ok = assembleFromBuffer(ok, buffer, start16, start8);
   smOldKeyframes.clear();
   return ok;
}
