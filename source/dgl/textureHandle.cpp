// TextureHandle: loading a material's image by name and letting it go.
#include "dgl/textureHandle.h"

#include "dgl/bitmapResources.h"
#include "dgl/gBitmap.h"

bool TextureHandle::setFile(const char* fileName, TextureKind kind, bool clamp)
{
   release();
   mBitmap = loadBitmapUpPath(fileName);
   if (mBitmap.isNull())
   {
      mBitmap.purge();
      return false;
   }
   mName = StringTable::insert(fileName);
   mKind = kind;
   mClamp = clamp;
   return true;
}

TextureHandle::TextureHandle(const char* name, GBitmap*, bool clamp)
   : mName(StringTable::insert(name)), mKind(TextureKindRegistered), mClamp(clamp)
{
}

void TextureHandle::release()
{
   mBitmap.purge();
   mName = nullptr;
   mKind = TextureKindPlain;
   mClamp = false;
}

GBitmap* TextureHandle::getBitmap() const
{
   return static_cast<GBitmap*>(mBitmap.getInstance());
}
