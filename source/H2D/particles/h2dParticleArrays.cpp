// The particle arrays' slots: new particles at the end, survivors moved over expired ones, and
// room made by moving the particles down or doubling the arrays.
#include "H2D/particles/h2dParticleArrays.h"

#include <algorithm>
#include <utility>

U32 h2dParticleArrays::append()
{
   if (mEnd == mCapacity)
      makeRoom();
   return mEnd++;
}

void h2dParticleArrays::move(U32 from, U32 to)
{
   forEachArray([&](auto& array) { array[to] = array[from]; });
   std::swap(animation[to], animation[from]);
}

void h2dParticleArrays::makeRoom()
{
   const U32 count = this->count();
   if (count == 0 && mCapacity > 0)
   {
      mBegin = mEnd = 0;
      return;
   }
   // With at least as many free slots below the particles as there are particles, moving them
   // down costs no more than the appends that brought the end here.
   if (mBegin < count || mCapacity == 0)
      resize(mCapacity < 16 ? 16 : mCapacity * 2);
   if (mBegin == 0)
      return;
   forEachArray([&](auto& array) { std::copy(array.begin() + mBegin, array.begin() + mEnd, array.begin()); });
   for (U32 i = 0; i < count; ++i)
      std::swap(animation[i], animation[mBegin + i]);
   mBegin = 0;
   mEnd = count;
}

void h2dParticleArrays::resize(U32 capacity)
{
   forEachArray([&](auto& array) { array.resize(capacity); });
   animation.resize(capacity);
   mCapacity = capacity;
}
