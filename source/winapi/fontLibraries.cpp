// The tables of FreeType's and fontconfig's functions and the libraries they are filled from.
#include "winapi/fontLibraries.h"

namespace FreeType
{
namespace
{
// Every function answers as usual without the library.
void answersOfTheirOwn() {}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(FREETYPE_LIBRARY_FUNCTIONS, "libfreetype.so.6", "Font layer: the FreeType library",
                          "no glyph can be drawn", answersOfTheirOwn)
} // namespace FreeType

namespace Fontconfig
{
namespace
{
// A property looked for is not there.
FcResult noProperty(const FcPattern*, const char*, int, int*)
{
   return FcResultNoMatch;
}

FcResult noText(const FcPattern*, const char*, int, FcChar8**)
{
   return FcResultNoMatch;
}

FcResult noValue(const FcPattern*, const char*, int, FcValue*, FcValueBinding*)
{
   return FcResultNoMatch;
}

void answersOfTheirOwn()
{
   PatternGetInteger.set(&noProperty);
   PatternGetString.set(&noText);
   PatternGetWithBinding.set(&noValue);
}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(FONTCONFIG_LIBRARY_FUNCTIONS, "libfontconfig.so.1", "Font layer: the fontconfig library",
                          "no face can be matched to a name", answersOfTheirOwn)
} // namespace Fontconfig
