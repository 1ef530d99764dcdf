// The FreeType and fontconfig functions the GDI font subset calls: slots of two tables
// (platform/lazyLibrary.h), filled from the system's libraries when the first face is looked
// for, so that a run that draws no text never loads them nor the libraries they depend on.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/lazyLibrary.h"

// Every FreeType function the font subset calls, with its prefix.
#define FREETYPE_LIBRARY_FUNCTIONS(ENTRY)                                                                   \
   ENTRY(FT_, Done_Face) ENTRY(FT_, Get_Sfnt_Table) ENTRY(FT_, Init_FreeType) ENTRY(FT_, Load_Char)         \
   ENTRY(FT_, New_Face) ENTRY(FT_, Set_Pixel_Sizes)

// Every fontconfig function the font subset calls, with its prefix.
#define FONTCONFIG_LIBRARY_FUNCTIONS(ENTRY)                                                                 \
   ENTRY(Fc, ConfigSubstitute) ENTRY(Fc, DefaultSubstitute) ENTRY(Fc, FontMatch) ENTRY(Fc, PatternAddBool) \
   ENTRY(Fc, PatternAddInteger) ENTRY(Fc, PatternAddString) ENTRY(Fc, PatternCreate)                       \
   ENTRY(Fc, PatternDestroy) ENTRY(Fc, PatternGetInteger) ENTRY(Fc, PatternGetString)                      \
   ENTRY(Fc, PatternGetWithBinding) ENTRY(Fc, WeightFromOpenType)

namespace FreeType
{
LAZY_LIBRARY_DECLARE_TABLE(FREETYPE_LIBRARY_FUNCTIONS)
} // namespace FreeType

namespace Fontconfig
{
LAZY_LIBRARY_DECLARE_TABLE(FONTCONFIG_LIBRARY_FUNCTIONS)
} // namespace Fontconfig
