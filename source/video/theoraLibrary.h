// Theora's decoding functions as the movie player calls them: slots of one table
// (platform/lazyLibrary.h), filled from the system's Theora decoder library when a movie is
// first opened. The library depends on a drawing library and its X libraries, which a run
// that plays no movie then never loads.
#pragma once

#include <theora/theora.h>

#include "platform/lazyLibrary.h"

// Every Theora function the player calls, with its prefix.
#define THEORA_LIBRARY_FUNCTIONS(ENTRY)                                                                      \
   ENTRY(theora_, clear) ENTRY(theora_, comment_clear) ENTRY(theora_, comment_init)                        \
   ENTRY(theora_, decode_YUVout) ENTRY(theora_, decode_header) ENTRY(theora_, decode_init)                 \
   ENTRY(theora_, decode_packetin) ENTRY(theora_, granule_time) ENTRY(theora_, info_clear)                 \
   ENTRY(theora_, info_init)

namespace Theora
{
// The system's Theora decoder library (Theora::library); without it no movie opens.
LAZY_LIBRARY_DECLARE_TABLE(THEORA_LIBRARY_FUNCTIONS)
} // namespace Theora
