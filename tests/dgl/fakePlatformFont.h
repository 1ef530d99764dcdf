// A platform font of fixed glyph sizes for the font cache's tests: every code from 0x21 up to
// 0x4DFF is a box of the same width and height whose bytes all hold the code's low byte; the
// space is a blank with an advance; everything else (the tab and 0x4E00 up) is not in the font,
// but for a shape with controlCodes, whose codes 1 to 0x1F are boxes too (as a face that maps
// them to a glyph has).
#pragma once

#include <cstring>

#include "dgl/gFont.h"
#include "platform/platformFont.h"

class FakePlatformFont : public PlatformFont
{
public:
   struct Shape
   {
      U32 height = 16;
      U32 baseline = 12;
      U32 glyphWidth = 20;
      U32 glyphHeight = 10;
      S32 advance = 20;
      S32 yOrigin = 10;
      bool controlCodes = false;
   };

   explicit FakePlatformFont(const Shape& shape) : mShape(shape) {}

   bool isValidChar(const UTF8* text) const override { return isValidChar(UTF16(U8(*text))); }
   bool isValidChar(const UTF16 character) const override
   {
      return (character >= 0x20 || (mShape.controlCodes && character >= 1)) && character < 0x4E00;
   }
   U32 getFontHeight() const override { return mShape.height; }
   U32 getFontBaseline() const override { return mShape.baseline; }
   CharInfo& getCharInfo(const UTF8* text) const override { return getCharInfo(UTF16(U8(*text))); }
   CharInfo& getCharInfo(const UTF16 character) const override
   {
      std::memset(&mInfo, 0, sizeof(mInfo));
      mInfo.xIncrement = mShape.advance;
      if (character == ' ')
         return mInfo;
      mInfo.width = mShape.glyphWidth;
      mInfo.height = mShape.glyphHeight;
      mInfo.xOrigin = 1;
      mInfo.yOrigin = mShape.yOrigin;
      mInfo.bitmapData = new U8[mShape.glyphWidth * mShape.glyphHeight];
      std::memset(mInfo.bitmapData, U8(character), mShape.glyphWidth * mShape.glyphHeight);
      return mInfo;
   }
   bool create(const char*, U32, U32) override { return true; }

   // A new font over a fake platform font of the shape.
   static GFont* makeFont(const Shape& shape, const char* face = "Fake")
   {
      return GFont::createFromPlatformFont(new FakePlatformFont(shape), face, shape.height, 0);
   }

private:
   Shape mShape;
   mutable CharInfo mInfo = {};
};
