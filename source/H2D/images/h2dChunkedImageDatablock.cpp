// The chunked image datablock's field and its loading of the chunked texture.
#include "H2D/images/h2dChunkedImageDatablock.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_DATABLOCK_CLASS(h2dChunkedImageDatablock);

void h2dChunkedImageDatablock::declareFields()
{
   Parent::declareFields();
   addField("imageName", TypeFilename, FieldOffset(mImageName, h2dChunkedImageDatablock));
}

// Can be called again after setImageName, which changes only the name. The valid flag is cleared
// first, so a failed load leaves the datablock invalid even if an earlier picture had loaded.
void h2dChunkedImageDatablock::calculateChunkedImage()
{
   mValid = false;
   mChunkedTexture = ChunkedTextureHandle(mImageName);
   if (mChunkedTexture.isNull())
   {
      Con::warnf("h2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      return;
   }
   mValid = true;
}

bool h2dChunkedImageDatablock::onAdd()
{
   calculateChunkedImage();
   // The parent's registration is skipped when the load failed.
   return mValid && Parent::onAdd();
}
