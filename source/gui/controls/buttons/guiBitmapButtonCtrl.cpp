// GuiBitmapButtonCtrl and GuiBitmapButtonTextCtrl: the state bitmaps found by suffix, and how
// they draw.
#include "gui/controls/buttons/guiBitmapButtonCtrl.h"

#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/dgl.h"
#include "gui/controls/images/guiControlTexture.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"

// Keeps a base name and, while the control is awake, the textures loaded for it. onWake() loads
// them through setBitmap() and onSleep() releases them. Rendering asks getStateTexture() for the
// one that fits the button's state and stretches it over the control; if there is none, the parent
// class draws instead. The text variant puts the caption between bitmap and children.
IMPLEMENT_CONSOLE_CLASS(GuiBitmapButtonCtrl);
IMPLEMENT_CONSOLE_CLASS(GuiBitmapButtonTextCtrl);

namespace
{
// Names are built with a two-letter suffix in a buffer of this size.
constexpr U32 NameBufferSize = 1024;

// Loads base + suffix into the handle; false when there is no such bitmap.
bool loadSuffixed(TextureHandle& handle, const char* base, const char* suffix)
{
   // setBitmap() lets through at most 1021 characters, so the name, a two-character suffix and the
   // terminating zero just fit in 1024 bytes.
   char name[NameBufferSize];
   strFormat(name, sizeof(name), "%s%s", base, suffix);
   return loadControlTexture(handle, name);
}
} // namespace

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl()
{
   // An empty string and not null, because setBitmap() reads the first character.
   mBitmapName = StringTable::insert("");
}

void GuiBitmapButtonCtrl::declareFields()
{
   Parent::declareFields();
   addField("bitmap", TypeFilename, FieldOffset(mBitmapName, GuiBitmapButtonCtrl));
}

void GuiBitmapButtonCtrl::releaseTextures()
{
   mTextureNormal.release();
   mTextureHilight.release();
   mTextureDepressed.release();
   mTextureInactive.release();
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable::insert(name);
   // While asleep only the name is kept; onWake() passes it in again to load the textures.
   if (!mAwake)
      return;
   if (!mBitmapName[0])
      releaseTextures();
   else if (std::strlen(mBitmapName) + 3 > NameBufferSize)
   {
      Con::errorf("GuiBitmapButtonCtrl::setBitmap - bitmap name longer than %u characters: %.64s...",
                  NameBufferSize - 3, mBitmapName);
      releaseTextures();
   }
   else
   {
      // The order matters, since each fallback copies a handle settled earlier. With only "ok" and
      // "ok_h" present, the depressed state takes "ok_h" and the inactive one "ok".
      if (!loadSuffixed(mTextureNormal, mBitmapName, ""))
         loadSuffixed(mTextureNormal, mBitmapName, "_n");
      if (!loadSuffixed(mTextureHilight, mBitmapName, "_h"))
         mTextureHilight = mTextureNormal;
      if (!loadSuffixed(mTextureDepressed, mBitmapName, "_d"))
         mTextureDepressed = mTextureHilight;
      if (!loadSuffixed(mTextureInactive, mBitmapName, "_i"))
         mTextureInactive = mTextureNormal;
   }
   markDirty();
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   releaseTextures();
   GuiControl::onSleep();
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   sizeEmptyExtentToTexture(mBounds.extent, mTextureNormal);
}

TextureEntry* GuiBitmapButtonCtrl::getStateTexture() const
{
   // Inactive wins over pressed, and pressed over highlighted. isPressed() also counts mStateOn,
   // so a toggle that is on shows the depressed bitmap without being held.
   const TextureHandle* texture = &mTextureNormal;
   if (!mActive)
      texture = &mTextureInactive;
   else if (isPressed())
      texture = &mTextureDepressed;
   else if (mMouseOver)
      texture = &mTextureHilight;
   return texture->isNull() ? mTextureNormal.getEntry() : texture->getEntry();
}

bool GuiBitmapButtonCtrl::drawStateBitmap(const Point2I& offset)
{
   TextureEntry* texture = getStateTexture();
   if (!texture)
      return false;
   dgl::clearBitmapModulation();
   // The bitmap takes the control's size, whatever its own.
   dgl::drawBitmapStretch(texture, RectI(offset, mBounds.extent));
   return true;
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (!drawStateBitmap(offset))
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   renderChildren(offset, updateRect);
}

void GuiBitmapButtonTextCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The caption needs the profile for its colour and offset. Without one the parent class still
   // draws the bitmap, only without text.
   if (!mProfile || !drawStateBitmap(offset))
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   drawCaptionOverBitmap(offset);
   renderChildren(offset, updateRect);
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(string name) The base name of the state bitmaps.")
{
   object->setBitmap(argv[2]);
}
