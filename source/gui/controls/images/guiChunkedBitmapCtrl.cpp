// GuiChunkedBitmapCtrl: loading the pieced bitmap and drawing its pieces scaled into place.
#include "gui/controls/images/guiChunkedBitmapCtrl.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"

// The bitmap is held as a grid of textures, loaded on waking and dropped on sleeping. onRender
// draws the whole grid through renderRegion, once over the full control or, when tiling, once for
// each tile at the bitmap's own size. setBitmap on an awake control puts it to sleep and wakes it
// again, so that loading stays in onWake alone.
IMPLEMENT_CONSOLE_CLASS(GuiChunkedBitmapCtrl);

GuiChunkedBitmapCtrl::GuiChunkedBitmapCtrl()
{
   mBitmapName = StringTable::insert("");
}

void GuiChunkedBitmapCtrl::declareFields()
{
   Parent::declareFields();
   addField("bitmap", TypeFilename, FieldOffset(mBitmapName, GuiChunkedBitmapCtrl));
   addField("useVariable", TypeBool, FieldOffset(mUseVariable, GuiChunkedBitmapCtrl));
   addField("tile", TypeBool, FieldOffset(mTile, GuiChunkedBitmapCtrl));
}

bool GuiChunkedBitmapCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // The name is read only here, so a new value in the variable or the field shows after the next
   // wake.
   const char* name = mUseVariable ? getVariable() : mBitmapName;
   if (name && name[0] && TextureManager::isCreated())
      mTexHandle = ChunkedTextureHandle(name);
   return true;
}

void GuiChunkedBitmapCtrl::onSleep()
{
   mTexHandle = ChunkedTextureHandle();
   Parent::onSleep();
}

void GuiChunkedBitmapCtrl::setBitmap(const char* name)
{
   // Noted before onSleep runs, so the later test still tells whether the control was awake on
   // entry.
   const bool awake = mAwake;
   if (awake)
      onSleep();
   mBitmapName = StringTable::insert(name);
   if (awake)
      onWake();
   markDirty();
}

void GuiChunkedBitmapCtrl::renderRegion(const Point2I& position, const Point2I& size)
{
   const U32 columns = mTexHandle.getColumnCount();
   const U32 rows = mTexHandle.getRowCount();
   // An empty grid has nothing to draw, and leaving here also comes before the divisions by the
   // bitmap's size.
   if (!columns || !rows)
      return;
   dgl::setBitmapModulation(ColorF(1, 1, 1, 1));
   const F32 scaleX = F32(size.x) / F32(mTexHandle.getWidth());
   const F32 scaleY = F32(size.y) / F32(mTexHandle.getHeight());
   constexpr U32 Piece = ChunkedTexture::PieceSize;
   for (U32 row = 0; row < rows; row++)
      for (U32 column = 0; column < columns; column++)
      {
         TextureHandle piece = mTexHandle.getPiece(column, row);
         // Edges are scaled from the bitmap's own coordinates and then cut to whole pixels, so a
         // full-sized piece ends where the next begins. If pieces were 100 wide and the scale
         // 1.255, the first would end at 125 and the second start at 125; adding up rounded widths
         // would let the error grow.
         const S32 left = position.x + S32(scaleX * F32(Piece * column));
         const S32 top = position.y + S32(scaleY * F32(Piece * row));
         // The last column and row end exactly at the rectangle's edge.
         const S32 right = column + 1 == columns ? position.x + size.x
                                                 : position.x + S32(scaleX * F32(Piece * column + piece.getWidth()));
         const S32 bottom = row + 1 == rows ? position.y + size.y
                                            : position.y + S32(scaleY * F32(Piece * row + piece.getHeight()));
         dgl::drawBitmapStretch(piece, RectI(left, top, right - left, bottom - top));
      }
}

void GuiChunkedBitmapCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // Without a bitmap the control is drawn entirely by the parent class, hence the early return.
   if (mTexHandle.isNull())
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   if (!mTile)
      renderRegion(offset, mBounds.extent);
   else
   {
      const Point2I size(S32(mTexHandle.getWidth()), S32(mTexHandle.getHeight()));
      // Tiles start at the top left corner and are not shortened at the far edges: a control 250
      // wide with a bitmap of 100 gets tiles at 0, 100 and 200, the last reaching 300.
      for (S32 y = 0; y < mBounds.extent.y; y += size.y)
         for (S32 x = 0; x < mBounds.extent.x; x += size.x)
            renderRegion(offset + Point2I(x, y), size);
   }
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiChunkedBitmapCtrl, setBitmap, void, 3, 3, "(string filename) Shows the bitmap of that name.")
{
   object->setBitmap(argv[2]);
}
