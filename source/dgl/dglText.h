// Text drawing in a GFont with in-line colour codes: glyph quads gathered per sheet texture and
// handed to the draw batch, a bounded number at a time.
#pragma once

#include "math/mColor.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class GFont;

namespace dgl
{
// Draws at most n UTF-16 units of text (stopping at a 0 unit) with the pen starting at the
// point, and returns how far the pen advanced in pixels. Codes 1-7, 11, 12 and 14 pick a colour
// from the table (when there is one and the code's index is at most maxColorIndex), 15 returns
// to the anchor colour, 16 saves the colour and 17 restores it; a tab is three spaces. The
// glyphs are turned about the point by the angle.
U32 drawText16(GFont* font, const Point2I& at, const UTF16* text, U32 n, const ColorI* colorTable = nullptr,
               U32 maxColorIndex = 9, F32 angleDegrees = 0.0f);
// As drawText16 for UTF-8 text, n limiting the UTF-16 units drawn.
U32 drawTextN(GFont* font, const Point2I& at, const UTF8* text, U32 n, const ColorI* colorTable = nullptr,
              U32 maxColorIndex = 9, F32 angleDegrees = 0.0f);
// As drawTextN over the whole string; 0 for an empty one.
U32 drawText(GFont* font, const Point2I& at, const UTF8* text, const ColorI* colorTable = nullptr,
             U32 maxColorIndex = 9, F32 angleDegrees = 0.0f);
} // namespace dgl
