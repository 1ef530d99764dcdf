// TSMaterialList: the per-material data of a shape's materials, read by shape version.
#include "ts/tsMaterialList.h"

#include "console/console.h"
#include "core/stream.h"
#include "platform/platformString.h"
#include "ts/tsDeclaredCount.h"

namespace
{
// Whether the name ends in ".ifl", compared without case from its last '.'.
bool hasIflExtension(const char* name)
{
   // "fire.IFL" passes and "fire.ifl.png" does not; a null name or one without a dot gives false.
   const char* dot = name ? strFindCharReverse(name, '.') : nullptr;
   return dot && strCompareNoCase(dot, ".ifl") == 0;
}
} // namespace

TSMaterialList::TSMaterialList(const TSMaterialList& other)
   : MaterialList(other), mFlags(other.mFlags), mReflectanceMaps(other.mReflectanceMaps),
     mBumpMaps(other.mBumpMaps), mDetailMaps(other.mDetailMaps), mDetailScales(other.mDetailScales),
     mReflectionAmounts(other.mReflectionAmounts)
{
}

TSMaterialList::~TSMaterialList()
{
   // free() looks at the flags to find the IFL materials, so it has to run while this class's
   // arrays still exist.
   TSMaterialList::free();
}

U32 TSMaterialList::push_back(const char* name, U32 flags, S32 reflectanceMap, S32 bumpMap,
                              S32 detailMap, F32 detailScale, F32 reflectionAmount)
{
   // The base list hands out the index, and each array below must then gain exactly one entry so
   // that one index fits them all. Appended to a list of 3, a material without a reflectance map
   // stores 3, its own index.
   U32 index = Parent::push_back(name);
   mFlags.push_back(flags);
   mReflectanceMaps.push_back(reflectanceMap == NoMap ? S32(index) : reflectanceMap);
   mBumpMaps.push_back(bumpMap);
   mDetailMaps.push_back(detailMap);
   mDetailScales.push_back(detailScale);
   mReflectionAmounts.push_back(reflectionAmount);
   return index;
}

void TSMaterialList::remap(U32 slot, U32 source)
{
   // Only texture and flags move; the slot keeps its name, map indices and scales. A map index
   // that refers to the slot therefore resolves to the new texture. Neither index is checked, so
   // both must be below size().
   mMaterials[slot] = mMaterials[source];
   mFlags[slot] = mFlags[source];
}

const TextureHandle* TSMaterialList::mapTexture(S32 materialIndex) const
{
   // Covers NoMap as well as map indices from a file that point past the list. The pointer
   // returned leads into mMaterials, so it should not be kept across changes to the list.
   if (materialIndex < 0 || U32(materialIndex) >= size())
      return nullptr;
   return &mMaterials[materialIndex];
}

void TSMaterialList::loadMaterial(U32 index, const char* folder)
{
   if (index >= size())
      return;
   // The kind must be set before the base class loads the texture. When both flags are set,
   // NoMipMap wins over MipMap_ZeroBorder.
   U32 flags = mFlags[index];
   if (flags & NoMipMap)
      setTextureKind(TextureKindPlain);
   else if (flags & MipMap_ZeroBorder)
      setTextureKind(TextureKindZeroBorder);
   else
      setTextureKind(TextureKindShape);
   Parent::loadMaterial(index, folder);
}

void TSMaterialList::free()
{
   // Names are dropped first, because this needs the flags that are cleared next and the base list
   // that is freed last. Both sizes bound the loop, and a second call finds no flags and drops
   // nothing.
   for (U32 i = 0; i < mFlags.size() && i < size(); i++)
      if (mFlags[i] & IflMaterial)
         dropName(i);
   mFlags.clear();
   mReflectanceMaps.clear();
   mBumpMaps.clear();
   mDetailMaps.clear();
   mDetailScales.clear();
   mReflectionAmounts.clear();
   Parent::free();
}

// Fills the array at its present size and reads no count, so the caller must have sized it to the
// number of materials.
template <class T>
bool TSMaterialList::readValues(Stream& stream, Vector<T>& values)
{
   for (T& value : values)
      if (!stream.read(&value))
         return false;
   return true;
}

void TSMaterialList::setDefaults()
{
   for (U32 i = 0; i < size(); i++)
   {
      mFlags[i] = S_Wrap | T_Wrap;
      mReflectanceMaps[i] = S32(i);
      mBumpMaps[i] = NoMap;
      mDetailMaps[i] = NoMap;
      mDetailScales[i] = 1.0f;
      mReflectionAmounts[i] = 1.0f;
   }
}

bool TSMaterialList::read(Stream& stream, S32 version)
{
   // A failure is held back until the arrays are sized and given defaults; returning at once would
   // leave names without matching entries.
   bool namesRead = Parent::read(stream);
   // Every material starts with the values of a list that stores nothing beyond its names, so
   // that a list cut short (which a shape still loads with) holds no undefined data, and every
   // name read so far has its entry in each per-material array.
   U32 count = size();
   mFlags.setSize(count);
   mReflectanceMaps.setSize(count);
   mBumpMaps.setSize(count);
   mDetailMaps.setSize(count);
   mDetailScales.setSize(count);
   mReflectionAmounts.setSize(count);
   setDefaults();
   if (!namesRead)
      return false;

   // What this version stores per material must fit in what is left of the stream, when the
   // stream can tell its length.
   U32 perMaterial = (version >= FlagsVersion ? 4 : 0) + (version >= MapIndicesVersion ? 12 : 0) +
                     (version >= DetailScaleVersion ? 4 : 0) + (version >= ReflectionAmountVersion ? 4 : 0);
   U32 left = TSDeclaredCount::bytesLeft(stream);
   // A version 12 list stores 4 + 12 + 4 = 20 bytes per material, so 10 materials need 200. The
   // product is taken in 64 bits so that a huge count cannot wrap round to a small one.
   if (U64(count) * perMaterial > left)
   {
      Con::errorf("TSMaterialList::read: the data of %u materials needs %llu bytes, %u are left", count,
                  (unsigned long long)(U64(count) * perMaterial), left);
      return false;
   }

   // Each array is stored whole, one after the other, so the order of these reads is the file's
   // layout. The first failed read stops the chain, and arrays not yet reached keep their
   // defaults.
   bool complete = (version < FlagsVersion || readValues(stream, mFlags)) &&
                   (version < MapIndicesVersion ||
                    (readValues(stream, mReflectanceMaps) && readValues(stream, mBumpMaps) &&
                     readValues(stream, mDetailMaps))) &&
                   (version < DetailScaleVersion || readValues(stream, mDetailScales)) &&
                   (version < ReflectionAmountVersion || readValues(stream, mReflectionAmounts));
   if (!complete)
   {
      Con::errorf("TSMaterialList::read: the stream ends inside the data of %u materials", count);
      return false;
   }

   // Lists from before version 16 get NeverEnvMap on every translucent material; later ones keep
   // the flag as stored.
   if (version < EnvMapFlagStoredVersion)
      for (U32& flags : mFlags)
         if (flags & Translucent)
            flags |= NeverEnvMap;
   dropIflNames(version);
   return stream.getStatus() == Stream::Ok;
}

void TSMaterialList::dropIflNames(S32 version)
{
   // Below version 6 the extension alone is enough: "fire.ifl" loses its name even without the
   // flag. From version 6 on only the flag decides, so this has to run after the flags are read.
   for (U32 i = 0; i < size(); i++)
      if ((mFlags[i] & IflMaterial) || (version < IflByFlagOnlyVersion && hasIflExtension(mMaterialNames[i])))
         dropName(i);
}
