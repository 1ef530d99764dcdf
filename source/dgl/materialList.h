// MaterialList: the names of a shape's materials, with one texture handle per material, read
// from a material list stream in its binary or text form.
#pragma once

#include <vector>

#include "core/resManager.h"
#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "platform/types.h"

class Stream;

class MaterialList : public ResourceInstance
{
public:
   // The first byte of the binary form; any other first byte starts the text form.
   static constexpr U8 BinaryFormTag = 1;
   // Bytes a line of the text form may take, its terminator included.
   static constexpr U32 MaxTextLine = 1024;
   // Bytes of a prefixed texture path, its terminator included.
   static constexpr U32 MaxTexturePath = 512;

   MaterialList();
   // Copies the names and holds the other list's textures again, with its clamp flag and kind.
   MaterialList(const MaterialList& other);
   MaterialList& operator=(const MaterialList&) = delete;
   ~MaterialList() override;

   // Appends a copy of the name (null stays null) with an empty texture; the new index.
   U32 push_back(const char* name);

   // Loads the texture of the material at index when it has a name and its handle holds no
   // image yet: "prefix/name", or the bare name without a prefix, with the list's kind and
   // clamp flag.
   virtual void loadMaterial(U32 index, const char* pathPrefix);
   // Every material's texture; true when every material with a name has one.
   bool load(const char* pathPrefix);
   // Drops the names and the textures.
   virtual void free();

   // Frees the list, then reads either form. False for a binary list whose count the stream
   // cannot hold or that has an empty name, and whenever the stream fails (the text form may
   // end at the end of the stream).
   bool read(Stream& stream);

   U32 size() const { return mMaterialNames.size(); }
   bool empty() const { return mMaterialNames.empty(); }
   const char* getMaterialName(U32 index) const { return mMaterialNames[index]; }
   TextureHandle& getMaterial(U32 index) { return mMaterials[index]; }
   const TextureHandle& getMaterial(U32 index) const { return mMaterials[index]; }

   bool getClampToEdge() const { return mClampToEdge; }
   void setClampToEdge(bool clamp) { mClampToEdge = clamp; }
   TextureKind getTextureKind() const { return mTextureKind; }
   void setTextureKind(TextureKind kind) { mTextureKind = kind; }

protected:
   // Frees and nulls the name at index, so that no texture is loaded for it.
   void dropName(U32 index);

   Vector<char*> mMaterialNames;
   std::vector<TextureHandle> mMaterials;
   bool mClampToEdge;
   TextureKind mTextureKind;

private:
   bool readBinary(Stream& stream);
   bool readText(Stream& stream, char firstByte);
   // Appends the name with its folder part (up to the last '/' or '\') left out.
   void pushBaseName(const char* name);
};
