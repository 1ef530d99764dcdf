// The encoded-normal table and the search for the closest entry.
#include "ts/tsMeshNormalTable.h"

#include <cmath>

namespace
{
struct Table
{
   Point3F normals[TSMeshNormalTable::Size];

   Table()
   {
      // Successive points turn by the golden angle while z falls in equal steps, from 0.99609375
      // at index 0 to -0.99609375 at index 255, so no entry sits exactly on a pole.
      const F64 goldenAngle = 3.14159265358979323846 * (3.0 - std::sqrt(5.0));
      for (U32 i = 0; i < TSMeshNormalTable::Size; i++)
      {
         F64 z = 1.0 - (2.0 * i + 1.0) / TSMeshNormalTable::Size;
         F64 ring = std::sqrt(1.0 - z * z);
         F64 angle = goldenAngle * i;
         normals[i].set(F32(ring * std::cos(angle)), F32(ring * std::sin(angle)), F32(z));
      }
   }
};

const Table& table()
{
   // Built on the first call, then shared by both lookups.
   static const Table instance;
   return instance;
}
} // namespace

const Point3F& TSMeshNormalTable::normal(U8 index) { return table().normals[index]; }

U8 TSMeshNormalTable::closest(const Point3F& normal)
{
   U32 best = 0;
   // Lies below any dot product of two unit vectors, so entry 0 is always accepted first. A zero
   // vector ties everywhere and yields 0.
   F32 bestDot = -2.0f;
   for (U32 i = 0; i < Size; i++)
   {
      F32 dot = mDot(table().normals[i], normal);
      if (dot > bestDot)
      {
         bestDot = dot;
         best = i;
      }
   }
   return U8(best);
}
