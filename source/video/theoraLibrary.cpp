// The table of Theora's decoding functions and the library they are filled from.
#include "video/theoraLibrary.h"

namespace Theora
{
namespace
{
void fill(LazyLibrary::Library& library)
{
#define THEORA_LIBRARY_FIND(name) LAZY_LIBRARY_FIND(library, theora_, name)
   THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_FIND)
#undef THEORA_LIBRARY_FIND
   if (!library.foundAll())
      return;
#define THEORA_LIBRARY_SET(name) LAZY_LIBRARY_SET(library, theora_, name)
   THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_SET)
#undef THEORA_LIBRARY_SET
}

void answerWithoutLibrary()
{
#define THEORA_LIBRARY_ABSENT(name) LAZY_LIBRARY_ABSENT(theora_, name)
   THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_ABSENT)
#undef THEORA_LIBRARY_ABSENT
}
} // namespace

LazyLibrary::Library library("libtheoradec.so.1", "Movie player: the Theora decoder library", "no movie can be played",
                             fill, answerWithoutLibrary);

#define THEORA_LIBRARY_SLOT(name) LAZY_LIBRARY_DEFINE(library, theora_, name)
THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_SLOT)
#undef THEORA_LIBRARY_SLOT
} // namespace Theora
