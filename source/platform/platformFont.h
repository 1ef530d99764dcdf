// A platform font: one face at one size, which reports its height and baseline and renders
// single characters into 8-bit coverage bitmaps for the font cache's glyph sheets.
#pragma once

#include "platform/types.h"

class PlatformFont
{
public:
   // One glyph as the font cache receives it.
   struct CharInfo
   {
      // -1 for a character without a glyph, 0 for one the font cache places (sheet position).
      S16 bitmapIndex;
      // The glyph's place on its sheet, filled by the font cache.
      U32 xOffset;
      U32 yOffset;
      // The black box in pixels.
      U32 width;
      U32 height;
      // Left bearing, and the distance from the baseline up to the top of the box.
      S32 xOrigin;
      S32 yOrigin;
      // The advance to the next character.
      S32 xIncrement;
      // width x height bytes of coverage (0 none, 255 full), rows top to bottom, allocated with
      // new[] and owned by the caller; null without a bitmap.
      U8* bitmapData;
   };

   virtual bool isValidChar(const UTF8* text) const = 0;
   virtual bool isValidChar(const UTF16 character) const = 0;
   virtual U32 getFontHeight() const = 0;
   virtual U32 getFontBaseline() const = 0;
   virtual CharInfo& getCharInfo(const UTF8* text) const = 0;
   virtual CharInfo& getCharInfo(const UTF16 character) const = 0;
   virtual bool create(const char* name, U32 size, U32 charset) = 0;
   virtual ~PlatformFont() = default;
};

// A platform font of the face at the size, or null when none can be made (the font cache then
// tries its fallback faces).
PlatformFont* createPlatformFont(const char* name, U32 size, U32 charset);
