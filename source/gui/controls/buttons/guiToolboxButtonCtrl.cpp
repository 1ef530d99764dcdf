// GuiToolboxButtonCtrl: its three bitmaps and how they draw.
#include "gui/controls/buttons/guiToolboxButtonCtrl.h"

#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/controls/images/guiControlTexture.h"
#include "gui/core/guiProfile.h"

// Draws a button from up to two bitmaps: a state bitmap stretched over the bounds, then the normal
// bitmap centred on top at its own size, or the caption if that is not loaded. All three names
// stay set for the control's whole life, while their textures exist only between waking and
// sleeping. The three setters share setBitmap, and onWake runs them again to load what was named
// earlier.
IMPLEMENT_CONSOLE_CLASS(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
{
   mBounds.extent.set(48, 48);
   mMinExtent.set(16, 16);
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
   // Only names are set here; the textures stay empty until onWake.
   mNormalBitmapName = StringTable::insert("");
   mLoweredBitmapName = StringTable::insert("sceneeditor/client/images/buttondown");
   mHoverBitmapName = StringTable::insert("sceneeditor/client/images/buttonup");
}

void GuiToolboxButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("normalBitmap", TypeFilename, FieldOffset(mNormalBitmapName, GuiToolboxButtonCtrl));
   addField("loweredBitmap", TypeFilename, FieldOffset(mLoweredBitmapName, GuiToolboxButtonCtrl));
   addField("hoverBitmap", TypeFilename, FieldOffset(mHoverBitmapName, GuiToolboxButtonCtrl));
}

// The slot and texture must belong to the same bitmap, since the name written to one decides what
// is loaded into the other.
void GuiToolboxButtonCtrl::setBitmap(StringTableEntry& slot, TextureHandle& texture, const char* name)
{
   slot = StringTable::insert(name);
   if (!mAwake)
      return;
   loadControlTexture(texture, slot);
   markDirty();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
   setBitmap(mNormalBitmapName, mTextureNormal, name);
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
   setBitmap(mLoweredBitmapName, mTextureLowered, name);
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
   setBitmap(mHoverBitmapName, mTextureHover, name);
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Each setter gets its own stored name back, which changes no name but loads the texture now
   // that the parent has woken.
   setNormalBitmap(mNormalBitmapName);
   setLoweredBitmap(mLoweredBitmapName);
   setHoverBitmap(mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   // The names are left alone, so the next onWake can load the same bitmaps.
   mTextureNormal.release();
   mTextureLowered.release();
   mTextureHover.release();
   GuiControl::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   // Only the normal bitmap counts here, being the one drawn at its own size; the others stretch
   // to any extent.
   sizeEmptyExtentToTexture(mBounds.extent, mTextureNormal);
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   if (mActive)
   {
      // Pressed wins over hovered. An active button in neither state, or one whose state bitmap is
      // not loaded, gets nothing underneath.
      const TextureHandle* under = isPressed() ? &mTextureLowered : mMouseOver ? &mTextureHover : nullptr;
      if (under && !under->isNull())
      {
         dgl::clearBitmapModulation();
         dgl::drawBitmapStretch(*under, bounds);
      }
   }
   if (!mTextureNormal.isNull())
   {
      // Reset here too: an inactive button would otherwise draw in the last modulation set.
      dgl::clearBitmapModulation();
      const Point2I size(S32(mTextureNormal.getWidth()), S32(mTextureNormal.getHeight()));
      // Each half is rounded down separately: a 33 pixel bitmap on a 48 pixel button starts at 24
      // - 16 = 8, leaving 7 on the far side. A 64 pixel one starts at -8 and overhangs both sides
      // equally.
      dgl::drawBitmap(mTextureNormal, offset + Point2I(mBounds.extent.x / 2, mBounds.extent.y / 2) -
                                          Point2I(size.x / 2, size.y / 2));
   }
   else if (mProfile)
   {
      // Takes the normal bitmap's place, so it still lies over any lowered or hover bitmap.
      drawCaptionOverBitmap(offset);
   }
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(string name) The bitmap drawn centred.")
{
   object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(string name) The bitmap under a pressed button.")
{
   object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(string name) The bitmap under the cursor.")
{
   object->setHoverBitmap(argv[2]);
}
