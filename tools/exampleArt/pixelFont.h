// "Harbour Pixel", the example game's typeface, as a platform font the font cache can fill
// itself from.
#pragma once

#include "platform/platformFont.h"

class HarbourPixelFont : public PlatformFont
{
public:
   // Sizes are scaled from the 8-pixel design by whole pixels (size / 8, at least 1).
   explicit HarbourPixelFont(U32 size);

   bool isValidChar(const UTF8* text) const override { return isValidChar(UTF16(U8(*text))); }
   bool isValidChar(const UTF16 character) const override;
   U32 getFontHeight() const override;
   U32 getFontBaseline() const override;
   CharInfo& getCharInfo(const UTF8* text) const override { return getCharInfo(UTF16(U8(*text))); }
   CharInfo& getCharInfo(const UTF16 character) const override;
   bool create(const char*, U32, U32) override { return true; }

private:
   U32 mScale;
   mutable CharInfo mInfo = {};
};
