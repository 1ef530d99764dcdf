// Splitting, wrapping and loop ranges of tile coordinates.
#include "H2D/tiles/h2dTileGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr F64 Limit = 1099511627776.0; // 2^40
}

void h2dSplitTileCell(F64 f, S64& whole, F32& fraction)
{
   f = std::isnan(f) ? 0.0 : std::clamp(f, -Limit, Limit);
   if (f >= 0.0)
   {
      const F64 floored = std::floor(f);
      whole = S64(floored);
      fraction = F32(f - floored);
      return;
   }
   // For f = -2.25 the part is 0.75 and the whole is trunc(-2.5) - 1 = -3, so the two still add up
   // to f.
   const F64 truncated = std::trunc(f);
   const F64 part = (f - truncated) + 1.0;
   fraction = F32(part);
   whole = S64(std::trunc(f - part + 0.5)) - 1;
}

U32 h2dWrapTileIndex(S64 index, U32 count)
{
   // The remainder takes the sign of the index: with 5 tiles, -1 gives -1 and then 4. The count
   // must not be 0.
   const S64 r = index % S64(count);
   return U32(r < 0 ? r + S64(count) : r);
}

h2dTileLoop h2dTileLoopRange(S64 start, S64 steps, U32 count, bool wrap, S64 maxSteps)
{
   h2dTileLoop loop;
   if (wrap)
   {
      loop.end = std::min(steps, maxSteps);
      return loop;
   }
   // From start -2 with 10 steps over 5 tiles, the loop runs over steps 2 to 6.
   loop.first = std::max<S64>(0, -start);
   loop.end = std::min(steps, S64(count) - start);
   if (loop.end < loop.first)
      loop.end = loop.first;
   return loop;
}

S64 h2dTileStepCount(F64 value)
{
   if (!(value > 0.0))
      return 0;
   return S64(std::ceil(std::min(value, Limit)));
}
