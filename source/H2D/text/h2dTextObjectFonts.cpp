// The text object's font sizes: one font of its face per size, made through the font cache, and
// the choice of the size that draws a line closest above its height on screen.
#include "H2D/text/h2dTextObject.h"

#include "console/console.h"

bool h2dTextObject::addFontSize(S32 size)
{
   if (!mFont || !mFont[0])
   {
      Con::warnf("h2dTextObject::addFontSize - Unable to create font at size %d. The font name hasn't been set yet.",
                 size);
      return false;
   }
   for (const FontEntry& entry : mFontEntries)
      if (entry.size == size)
      {
         Con::warnf("h2dTextObject::addFontSize - Unable to create font at size %d. The font size already exists.",
                    size);
         return false;
      }
   Resource<GFont> font;
   if (size >= MinFontSize && size <= MaxFontSize)
      font = GFont::create(mFont, U32(size), Con::getVariable("$GUI::fontCacheDirectory"), 0);
   if (font.isNull() || !dynamic_cast<GFont*>(font.getInstance()))
   {
      Con::warnf("h2dTextObject::addFontSize - Unable to create font %s at size %d. Font generation failed.", mFont,
                 size);
      return false;
   }
   // The printable ASCII glyphs are made at once, so that the first drawing need not.
   for (UTF16 code = 32; code <= 127; code++)
      font->getCharInfo(code);
   mFontEntries.push_back(FontEntry{font, size});
   // The first size measures the layout: the boxes are measured again should it be new.
   mLayoutDirty = true;
   return true;
}

void h2dTextObject::removeFontSize(S32 size)
{
   for (FontEntry& entry : mFontEntries)
      if (entry.size == size)
      {
         if (&entry != &mFontEntries.back())
            entry = mFontEntries.back();
         mFontEntries.pop_back();
         mLayoutDirty = true;
         return;
      }
   Con::warnf("h2dTextObject::removeFontSize - Unable to remove font size %d. This size doesn't exist.", size);
}

void h2dTextObject::removeAllFontSizes()
{
   mFontEntries.clear();
   mLayoutDirty = true;
}

bool h2dTextObject::addAutoFontSize(S32 screenHeight, F32 cameraHeight, F32 characterHeight)
{
   if (!(cameraHeight > 0.0f && screenHeight > 0 && characterHeight > 0.0f))
   {
      Con::errorf("h2dTextObject::addAutoFontSize() - invalid screenHeight, cameraHeight or characterHeight");
      return false;
   }
   // Held to an integer's range before the conversion; addFontSize refuses what is too large.
   const F32 size = characterHeight / cameraHeight * F32(screenHeight);
   return addFontSize(size < F32(MaxFontSize + 1) ? S32(size) : MaxFontSize + 1);
}

GFont* h2dTextObject::chooseFont(S32 pixelSize) const
{
   if (mFontEntries.empty())
      return nullptr;
   const FontEntry* best = &mFontEntries.front();
   if (pixelSize <= 0)
      return best->font;
   for (const FontEntry& entry : mFontEntries)
   {
      const bool smallerAndLargeEnough = entry.size >= pixelSize && entry.size < best->size;
      const bool largerWhileTooSmall = best->size < pixelSize && entry.size > best->size;
      if (smallerAndLargeEnough || largerWhileTooSmall)
         best = &entry;
   }
   return best->font;
}

std::vector<S32> h2dTextObject::getFontSizes() const
{
   std::vector<S32> sizes;
   for (const FontEntry& entry : mFontEntries)
      sizes.push_back(entry.size);
   return sizes;
}

GFont* h2dTextObject::getLayoutFont() const
{
   return mFontEntries.empty() ? nullptr : static_cast<GFont*>(mFontEntries.front().font);
}
