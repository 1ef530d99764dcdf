// The sort of the narrow ghost sort entries: 32-bit entries ordered by their high halves, in
// exactly the order std::sort gives them with that comparison, equal halves included. The
// ghost packets depend on that order, ties and all, so this makes the very moves of the
// standard library's introspective sort (median-of-three partitions, heap sort past the depth
// limit, a final insertion pass); only its scans over entries on the near side of the pivot
// look at sixteen entries at a time.
#pragma once

#include "platform/types.h"

namespace RankSort
{
// Entries the scans may read past either end of the range: the caller's buffer must have this
// many readable entries before the first and after the last (their values do not matter).
constexpr U32 Margin = 16;

// Sorts the entries by their high 16 bits.
void sort(U32* entries, U32 count);
} // namespace RankSort
