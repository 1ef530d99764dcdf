// The table of Theora's decoding functions and the library they are filled from.
#include "video/theoraLibrary.h"

namespace Theora
{
namespace
{
// Every function answers as usual without the library.
void answersOfTheirOwn() {}
} // namespace

LAZY_LIBRARY_DEFINE_TABLE(THEORA_LIBRARY_FUNCTIONS, "libtheoradec.so.1", "Movie player: the Theora decoder library",
                          "no movie can be played", answersOfTheirOwn)
} // namespace Theora
