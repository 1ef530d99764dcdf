// TSShape: the set-up after reading (links, flags, alphas, polygon counts, merge offsets and
// the translucency table), the look-ups, the IFL materials and the ".dts" resource type.
#include "ts/tsShape.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "core/stream.h"
#include "dgl/textureManager.h"
#include "platform/platformString.h"
#include "ts/tsDecalMesh.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"

S32 TSShape::smVersion = TSShape::MaxVersion;
S32 TSShape::smReadVersion = -1;
// When this is false, importSequences returns without calling init, so the caller must run init
// before relying on the scale flags of the new sequences.
bool TSShape::smInitOnRead = true;
TSShapeAlloc TSShape::smAlloc;

namespace
{
ResourceInstance* createShape(Stream& stream)
{
   // The caller receives ownership of a shape that was read completely; a failed read destroys the
   // partial shape here and yields null.
   TSShape* shape = new TSShape;
   if (shape->read(stream))
      return shape;
   delete shape;
   return nullptr;
}

// Appends index at the end of the chain that starts at head and continues through next.
template <class Record>
void appendToChain(S32& head, TSBlockArray<Record>& records, S32 Record::*next, S32 index)
{
   // link points at the index field to fill, either head itself or the last record's next, so an
   // empty chain needs no special case. With head 2 and record 2 ending the chain, appending 5
   // writes 5 into record 2. The walk stops at a negative value, so all links must be reset before
   // a chain is rebuilt.
   S32* link = &head;
   while (*link >= 0)
      link = &(records[*link].*next);
   *link = index;
}

// Longest line of an IFL file, its terminator left out.
constexpr U32 IflLineSize = 512;
} // namespace

// The resource manager is used without a null test, so it must exist before this is called.
void registerShapeResourceTypes() { gResourceManager->registerExtension(".dts", createShape); }

TSShape::TSShape() = default;

TSShape::~TSShape()
{
   dropVertexBuffer();
   if (mVertexBufferCallbackSet)
      TextureManager::unregisterEventCallback(mVertexBufferCallback);
   delete materialList;
   for (TSLastDetail* billboard : billboardDetails)
      delete billboard;
   // Meshes live in the block: they are destroyed in place, never freed.
   for (TSMesh* mesh : meshes)
      if (mesh)
         mesh->~TSMesh();
   // The block goes last because the mesh destructors above still work on memory inside it.
   delete[] mMemoryBlock;
}

void TSShape::setupBillboardDetails(TSShapeInstance* instance)
{
   // A non-empty array means the billboards were already built, so repeated calls do nothing and
   // the first instance passed is the one used.
   if (!billboardDetails.empty() || details.empty())
      return;
   billboardDetails.setSize(details.size());
   for (S32 d = 0; d < details.size(); d++)
   {
      // Details with a real subshape keep this null, which the destructor can delete harmlessly.
      billboardDetails[d] = nullptr;
      if (details[d].subShapeNum >= 0)
         continue;
      // A billboard detail packs its parameters into the object detail number.
      const U32 packed = U32(details[d].objectDetailNum);
      const U32 equatorSteps = packed & 0x7F;
      const U32 polarSteps = (packed >> 7) & 0x3F;
      // The six-bit angle counts in steps of pi/128: 32 gives pi/4, and the largest value, 63,
      // stays just below pi/2.
      const F32 polarAngle = F32((packed >> 13) & 0x3F) * 3.14159265358979f / 128.0f;
      const S32 detailLevel = S32((packed >> 19) & 0xF);
      const S32 dimension = S32((packed >> 23) & 0xFF);
      const bool includePoles = (packed & 0x80000000u) != 0;
      billboardDetails[d] =
         new TSLastDetail(instance, equatorSteps, polarSteps, polarAngle, includePoles, detailLevel, dimension);
   }
}

void TSShape::init()
{
   initNodeLinks();
   // Cleared before the steps below, since both the sequence loop and initMaterialList add bits to
   // it.
   mFlags = 0;
   for (const Sequence& sequence : sequences)
   {
      U32 scale = sequence.flags & Sequence::AnyScale;
      // Only the numerically greatest scale bits of the sequences survive; lesser ones are
      // replaced, not combined.
      if (scale > (mFlags & Sequence::AnyScale))
         mFlags = (mFlags & ~U32(Sequence::AnyScale)) | scale;
   }
   initAlphas();
   initPolyCounts();
   initMergeBuffer();
   initMaterialList();
}

void TSShape::initNodeLinks()
{
   // init runs again after a sequence import, so links from the previous run must go first;
   // appendToChain would otherwise follow them and could loop for ever.
   for (Node& node : nodes)
      node.firstObject = node.firstChild = node.nextSibling = -1;
   // Appending in ascending order keeps siblings in index order. Nodes with a negative parent join
   // no chain.
   for (S32 i = 0; i < nodes.size(); i++)
      if (nodes[i].parentIndex >= 0)
         appendToChain(nodes[nodes[i].parentIndex].firstChild, nodes, &Node::nextSibling, i);
   for (Object& object : objects)
      object.nextSibling = object.firstDecal = -1;
   for (S32 i = 0; i < objects.size(); i++)
      if (objects[i].nodeIndex >= 0)
         appendToChain(nodes[objects[i].nodeIndex].firstObject, objects, &Object::nextSibling, i);
   for (Decal& decal : decals)
      decal.nextSibling = -1;
   for (S32 i = 0; i < decals.size(); i++)
      appendToChain(objects[decals[i].objectIndex].firstDecal, decals, &Decal::nextSibling, i);
}

// A detail's alphas depend on the detail after it. With sizes 100, 40 and -1, all with real
// subshapes, the first gets the default pair, the second counts as the last visible one, and the
// third gets zeros. Had the second been a billboard, the first would get the billboard pair.
void TSShape::initAlphas()
{
   for (S32 i = 0; i < details.size(); i++)
   {
      bool last = i + 1 == details.size();
      if (details[i].size < 0)
         alphaIn[i] = alphaOut[i] = 0;
      else if (last || details[i + 1].size < 0)
      {
         alphaIn[i] = 0;
         alphaOut[i] = AlphaOutLastDetail;
      }
      else if (details[i + 1].subShapeNum < 0)
      {
         alphaIn[i] = AlphaInBillboard;
         alphaOut[i] = AlphaOutBillboard;
      }
      else
      {
         alphaIn[i] = AlphaInDefault;
         alphaOut[i] = AlphaOutDefault;
      }
   }
}

void TSShape::initPolyCounts()
{
   for (Detail& detail : details)
   {
      if (detail.subShapeNum < 0)
         continue;
      S32 count = 0;
      S32 first = subShapeFirstObject[detail.subShapeNum];
      S32 end = first + subShapeNumObjects[detail.subShapeNum];
      for (S32 o = first; o < end; o++)
      {
         const Object& object = objects[o];
         // Objects may have fewer meshes than the shape has details; such an object adds nothing
         // to the count.
         if (detail.objectDetailNum < 0 || detail.objectDetailNum >= object.numMeshes)
            continue;
         if (TSMesh* mesh = meshes[object.startMeshIndex + detail.objectDetailNum])
            count += mesh->getNumPolys();
      }
      detail.polyCount = count;
   }
}

void TSShape::initMergeBuffer()
{
   // One detail of an object is drawn at a time, so its meshes share one stretch of scratch.
   S32 total = 0;
   mMergeBufferIndices = false;
   for (const Object& object : objects)
   {
      S32 largest = 0;
      for (S32 k = 0; k < object.numMeshes; k++)
      {
         TSMesh* mesh = meshes[object.startMeshIndex + k];
         if (!mesh)
            continue;
         // Each mesh of an object gets the same start, and the total grows by the largest of them.
         // An object with 10 and 30 merge indices followed by one with 20 gives starts 0, 0 and 30
         // and a size of 50.
         mesh->mergeBufferStart = total;
         largest = mesh->mergeIndices.size() > largest ? mesh->mergeIndices.size() : largest;
         if (k == 0 && !mesh->mergeIndices.empty())
            mMergeBufferIndices = true;
      }
      total += largest;
   }
   mMergeBufferSize = total;
   mPreviousMerge.setSize(objects.size());
   for (S32& previous : mPreviousMerge)
      previous = -1;
}

void TSShape::initMaterialList()
{
   // Cleared here as well as in init, because readIflMaterials calls this on its own after adding
   // materials.
   mFlags &= ~U32(HasTranslucency);
   for (S32 s = 0; s < subShapeFirstTranslucentObject.size(); s++)
   {
      S32 first = subShapeFirstObject[s];
      S32 end = first + subShapeNumObjects[s];
      // The end index stands for "none found" and keeps both loops running. With first 4 and three
      // objects, a translucent material first met in object 5 stores 5; with none, 7 remains.
      subShapeFirstTranslucentObject[s] = end;
      for (S32 o = first; o < end && subShapeFirstTranslucentObject[s] == end; o++)
      {
         const Object& object = objects[o];
         for (S32 k = 0; k < object.numMeshes && subShapeFirstTranslucentObject[s] == end; k++)
         {
            const TSMesh* mesh = meshes[object.startMeshIndex + k];
            if (!mesh || !materialList)
               continue;
            for (const TSDrawPrimitive& prim : mesh->primitives)
            {
               if (prim.matIndex & TSDrawPrimitive::NoMaterial)
                  continue;
               U32 flags = materialList->getFlags(prim.matIndex & TSDrawPrimitive::MaterialMask);
               if ((flags & TSMaterialList::Translucent) && !(flags & TSMaterialList::AuxiliaryMap))
               {
                  subShapeFirstTranslucentObject[s] = o;
                  mFlags |= HasTranslucency;
                  break;
               }
            }
         }
      }
   }
}

const char* TSShape::getName(S32 nameIndex) const
{
   // An index of -1, which readName gives for an empty name, is valid here and yields an empty
   // string.
   return nameIndex >= 0 && U32(nameIndex) < names.size() ? names[U32(nameIndex)] : "";
}

S32 TSShape::findName(const char* name) const
{
   // Case is ignored and the first match wins, so readName reuses an entry that differs only in
   // case.
   for (U32 i = 0; i < names.size(); i++)
      if (strCompareNoCase(names[i], name) == 0)
         return S32(i);
   return -1;
}

S32 TSShape::findSequence(S32 nameIndex) const
{
   for (U32 i = 0; i < sequences.size(); i++)
      if (sequences[i].nameIndex == nameIndex)
         return S32(i);
   return -1;
}

S32 TSShape::findNode(S32 nameIndex) const
{
   // Finds only the first node of a name; importSequences does its own search to tell apart nodes
   // that share one.
   for (S32 i = 0; i < nodes.size(); i++)
      if (nodes[i].nameIndex == nameIndex)
         return i;
   return -1;
}

S32 TSShape::findDetail(S32 nameIndex) const
{
   for (S32 i = 0; i < details.size(); i++)
      if (details[i].nameIndex == nameIndex)
         return i;
   return -1;
}

TSDecalMesh* TSShape::getDecalMesh(S32 meshIndex) const
{
   return meshIndex >= 0 && meshIndex < decalMeshes.size() ? decalMeshes[meshIndex] : nullptr;
}

void TSShape::readIflMaterials(const char* shapePath)
{
   // Without a material list the flag stays unset, so a later call can still do the work.
   if ((mFlags & IflInit) || !materialList)
      return;
   for (IflMaterial& ifl : iflMaterials)
   {
      ifl.firstFrame = S32(materialList->size());
      ifl.firstFrameOffTimeIndex = S32(iflFrameOffTimes.size());
      ifl.numFrames = 0;
      char fileName[IflLineSize * 2];
      strFormat(fileName, sizeof(fileName), "%s/%s", shapePath, getName(ifl.nameIndex));
      for (char* c = fileName; *c; c++)
         if (*c == '\\')
            *c = '/';
      Stream* stream = gResourceManager ? gResourceManager->openStream(fileName) : nullptr;
      if (!stream)
      {
         // A file that cannot be opened leaves no frames, and the entry falls back to its own
         // material slot.
         ifl.firstFrame = ifl.materialSlot;
         continue;
      }
      S32 totalTime = 0;
      while (stream->getStatus() == Stream::Ok)
      {
         char line[IflLineSize];
         stream->readLine(line, sizeof(line));
         for (char* c = line; *c; c++)
            if (*c == '\t')
               *c = ' ';
         char* name = line;
         while (*name == ' ')
            name++;
         char* end = name;
         while (*end && *end != ' ')
            end++;
         if (end == name)
            continue;
         char* rest = end;
         // At the end of the line rest stays on the terminator, so a missing duration parses as 0
         // and becomes 1 below.
         if (*rest)
            *rest++ = 0;
         while (*rest == ' ')
            rest++;
         S32 duration = S32(std::strtol(rest, nullptr, 10));
         if (duration <= 0)
            duration = 1;
         // Cuts at the first dot, so "flame.01.png" becomes "flame".
         if (char* dot = std::strchr(name, '.'))
            *dot = 0;
         materialList->push_back(name, TSMaterialList::IflFrame, TSMaterialList::NoMap, TSMaterialList::NoMap,
                                 TSMaterialList::NoMap, 1.0f, 1.0f);
         ifl.numFrames++;
         totalTime += duration;
         // Stores the running end time, not the duration: frames lasting 2 and 3 ticks give 2 and
         // 5, each divided by IflFrameRate. One entry is added per material pushed, which keeps
         // both lists in step.
         iflFrameOffTimes.push_back(F32(totalTime) * (1.0f / IflFrameRate));
      }
      gResourceManager->closeStream(stream);
   }
   initMaterialList();
   mFlags |= IflInit;
}
