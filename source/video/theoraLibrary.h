// Theora's decoding functions as the movie player calls them: slots of one table
// (platform/lazyLibrary.h), filled from the system's Theora decoder library when a movie is
// first opened. The library depends on a drawing library and its X libraries, which a run
// that plays no movie then never loads.
#pragma once

#include <theora/theora.h>

#include "platform/lazyLibrary.h"

// Every Theora function the player calls, by its name without the "theora_" prefix.
#define THEORA_LIBRARY_FUNCTIONS(X)                                                                         \
   X(clear) X(comment_clear) X(comment_init) X(decode_YUVout) X(decode_header) X(decode_init)              \
   X(decode_packetin) X(granule_time) X(info_clear) X(info_init)

namespace Theora
{
// The system's Theora decoder library; without it no movie opens.
extern LazyLibrary::Library library;

#define THEORA_LIBRARY_SLOT(name) LAZY_LIBRARY_DECLARE(theora_, name)
THEORA_LIBRARY_FUNCTIONS(THEORA_LIBRARY_SLOT)
#undef THEORA_LIBRARY_SLOT
} // namespace Theora
