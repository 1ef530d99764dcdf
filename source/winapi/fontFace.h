// Inside the layer only: a face fontconfig matched to a face name, opened with FreeType at one
// pixel size, with its GDI-shaped metrics and glyphs.
#pragma once

#include "winapi/winGdi.h"

struct FontFace;

namespace FontFaces
{
// The face for the name (UTF-8) at the GDI height, weight and slant; null when fontconfig offers
// only a general fallback for the name, or the face does not open.
FontFace* open(const char* faceName, int32_t height, int32_t weight, bool italic);
void close(FontFace* face);
const TEXTMETRICW& textMetrics(const FontFace* face);
// GetGlyphOutlineW's GGO_GRAY8_BITMAP and GGO_METRICS for one character of the face.
DWORD glyph(FontFace* face, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD bufferSize, void* buffer);
// The character's advance in pixels; 0 when the face cannot load it.
int32_t advance(FontFace* face, UINT character);
} // namespace FontFaces
