// The platform font on GDI: a font made with CreateFontW and glyphs read with GetGlyphOutlineW in
// 65 grey levels, on one memory device context, bitmap and glyph buffer shared by every font.
#pragma once

#include "platform/platformFont.h"
#include "winapi/winGdi.h"

// The shared drawing surface: made before the game starts, released after it ends.
void initFontSurface();
void shutdownFontSurface();

class WinFont : public PlatformFont
{
public:
   ~WinFont() override;

   bool isValidChar(const UTF8* text) const override;
   bool isValidChar(const UTF16 character) const override;
   U32 getFontHeight() const override;
   U32 getFontBaseline() const override;
   // The record is shared by every WinFont and overwritten by the next call; its bitmap belongs
   // to the caller.
   CharInfo& getCharInfo(const UTF8* text) const override;
   CharInfo& getCharInfo(const UTF16 character) const override;
   // False for a null or empty face name, a size of 0, or a face that cannot be found. The
   // character set is not used.
   bool create(const char* name, U32 size, U32 charset) override;

private:
   HFONT mFont = nullptr;
   TEXTMETRICW mTextMetrics = {};
};
