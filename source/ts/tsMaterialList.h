// TSMaterialList: a shape's material list, the base list extended with per-material flags and
// the indices and scales of the auxiliary maps (reflectance, bump, detail) each material uses.
// It is read as the last section of a shape file, in the layout of the shape file's version.
#pragma once

#include "dgl/materialList.h"

class TSMaterialList : public MaterialList
{
   typedef MaterialList Parent;

public:
   enum MaterialFlags : U32
   {
      S_Wrap = 0x1,
      T_Wrap = 0x2,
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMap_ZeroBorder = 0x100,
      IflMaterial = 0x8000000,
      IflFrame = 0x10000000,
      DetailMapOnly = 0x20000000,
      BumpMapOnly = 0x40000000,
      ReflectanceMapOnly = 0x80000000,
      // Materials used only as another material's map.
      AuxiliaryMap = DetailMapOnly | BumpMapOnly | ReflectanceMapOnly,
   };

   // A map index of NoMap means the material has no such map.
   static constexpr S32 NoMap = -1;

   // The first shape versions whose lists store each part; older lists take the defaults.
   static constexpr S32 FlagsVersion = 2;
   static constexpr S32 MapIndicesVersion = 5;
   static constexpr S32 IflByFlagOnlyVersion = 6;
   static constexpr S32 DetailScaleVersion = 12;
   static constexpr S32 EnvMapFlagStoredVersion = 16;
   static constexpr S32 ReflectionAmountVersion = 21;

   TSMaterialList() = default;
   // Copies the base list (textures held again) and the per-material data.
   TSMaterialList(const TSMaterialList& other);
   ~TSMaterialList() override;

   // Reads the list in the layout of the given shape version: the base list, then the flags,
   // the map indices, the detail scales and the reflection amounts that version stores. IFL
   // materials lose their names. False when the base list fails or the stream ends early; the
   // materials then keep the defaults of a list that stores only names for what was not read.
   bool read(Stream& stream, S32 version);

   // Appends a material; a reflectance map of NoMap becomes the new material's own index.
   U32 push_back(const char* name, U32 flags, S32 reflectanceMap = NoMap, S32 bumpMap = NoMap,
                 S32 detailMap = NoMap, F32 detailScale = 1.0f, F32 reflectionAmount = 1.0f);

   U32 getFlags(U32 index) const { return mFlags[index]; }
   void setFlags(U32 index, U32 value) { mFlags[index] = value; }
   S32 getReflectanceMapIndex(U32 index) const { return mReflectanceMaps[index]; }
   S32 getBumpMapIndex(U32 index) const { return mBumpMaps[index]; }
   S32 getDetailMapIndex(U32 index) const { return mDetailMaps[index]; }
   F32 getDetailScale(U32 index) const { return mDetailScales[index]; }
   F32 getReflectionAmount(U32 index) const { return mReflectionAmounts[index]; }

   // The slot takes the source material's texture and flags (an IFL frame shown in its slot).
   void remap(U32 slot, U32 source);

   // The texture of the material serving as the indexed material's map, or null for none.
   const TextureHandle* getReflectanceMap(U32 index) const { return mapTexture(mReflectanceMaps[index]); }
   const TextureHandle* getDetailMap(U32 index) const { return mapTexture(mDetailMaps[index]); }

   // Loads with the texture kind the material's flags ask for.
   void loadMaterial(U32 index, const char* folder) override;
   // Clears the names of IFL materials and the per-material data, then frees the base list.
   void free() override;

private:
   const TextureHandle* mapTexture(S32 materialIndex) const;
   // Reads every value of the array from the stream.
   template <class T>
   bool readValues(Stream& stream, Vector<T>& values);
   // Wrapping in S and T, each material its own reflectance map, no bump or detail map, scale
   // and reflection amount 1.
   void setDefaults();
   void dropIflNames(S32 version);

   Vector<U32> mFlags;
   Vector<S32> mReflectanceMaps;
   Vector<S32> mBumpMaps;
   Vector<S32> mDetailMaps;
   Vector<F32> mDetailScales;
   Vector<F32> mReflectionAmounts;
};
