// The chunked sprite's drawing: the picture over the object's world corners, or over each cell
// of a grid of repeatX x repeatY cells dividing them, rows from the top, cells from the left.
#include "H2D/sprites/h2dChunkedPieces.h"
#include "H2D/sprites/h2dChunkedSprite.h"
#include "gl/glEntryPoints.h"

void h2dChunkedSprite::renderObject(const RectF& viewRect, const RectF& clipRect)
{
   const h2dChunkedImageDatablock* chunkedImage = mChunkedImage;
   if (!chunkedImage)
      return;
   const ChunkedTextureHandle& texture = chunkedImage->getChunkedTexture();
   if (texture.isNull() || !texture.getColumnCount() || !texture.getRowCount())
      return;

   glEnable(GL_TEXTURE_2D);
   setBlendOptions();
   const h2dVector* corners = getWorldCorners();
   if (mRepeatX == 1 && mRepeatY == 1)
      h2dDrawChunkedTexture(texture, {corners[0], corners[1], corners[2], corners[3]});
   else
   {
      const h2dVector cellAcross = (corners[1] - corners[0]) / F32(mRepeatX);
      const h2dVector cellDown = (corners[3] - corners[0]) / F32(mRepeatY);
      for (U32 j = 0; j < mRepeatY; j++)
         for (U32 i = 0; i < mRepeatX; i++)
         {
            const h2dVector topLeft = corners[0] + cellAcross * F32(i) + cellDown * F32(j);
            h2dDrawChunkedTexture(texture, {topLeft, topLeft + cellAcross, topLeft + cellAcross + cellDown,
                                            topLeft + cellDown});
         }
   }
   glDisable(GL_TEXTURE_2D);
   Parent::renderObject(viewRect, clipRect);
}
