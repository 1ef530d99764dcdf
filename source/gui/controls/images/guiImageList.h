// GuiImageList: a list of textures loaded by path, each addressed by an id given when it was
// inserted (1, 2, ... counting from the last clear). It draws nothing: tools keep their icons
// in one.
#pragma once

#include "core/vector.h"
#include "dgl/textureHandle.h"
#include "sim/simObject.h"

class GuiImageList : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(GuiImageList, SimObject);

   ~GuiImageList() override;

   // Loads the texture of the path; the new image's id, or -1 for an empty path or a texture
   // that cannot be loaded.
   S32 insert(const char* path);
   // Removes the image with the id, releasing its texture; false when none has it.
   bool remove(S32 id);
   // Removes every image and starts the ids again from 1.
   void clear();
   U32 count() const { return mEntries.size(); }
   // The path of the image with the id, "" when none has it.
   const char* getImagePath(S32 id) const;
   // The id of the first image whose path equals the text ignoring case, -1 when none.
   S32 getIndex(const char* path) const;
   // The texture of the image with the id, none when no image has it.
   TextureEntry* getTextureEntry(S32 id) const;

private:
   struct ImageRecord
   {
      StringTableEntry path = nullptr;
      TextureHandle texture;
      TextureEntry* entry = nullptr;
      S32 id = 0;
   };

   // The position of the image with the id, -1 when none.
   S32 findById(S32 id) const;
   // Releases the record's texture and frees the record.
   static void destroyTextureEntry(ImageRecord* record);

   Vector<ImageRecord*> mEntries;
   S32 mNextId = 0;
};
