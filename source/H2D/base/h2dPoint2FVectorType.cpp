// The point-list console type used by the scene object's polygon and link-point fields.
#include "H2D/base/h2dPoint2FVectorType.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "core/vector.h"
#include "math/mPoint2.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The longest text a list is read back as.
constexpr U32 MaxListText = 1024;
} // namespace

ConsoleType("point2FList", TypePoint2FVector, sizeof(Vector<Point2F>));

ConsoleGetType(TypePoint2FVector)
{
   const Vector<Point2F>& points = *static_cast<const Vector<Point2F>*>(dataPtr);
   char* buffer = Con::getReturnBuffer(MaxListText + 1);
   U32 used = 0;
   buffer[0] = 0;
   for (const Point2F& point : points)
   {
      const S32 written = std::snprintf(buffer + used, MaxListText + 1 - used, "%.3f %.3f ", point.x, point.y);
      if (written < 0 || used + U32(written) > MaxListText)
      {
         // A pair that does not fit whole is left out.
         buffer[used] = 0;
         break;
      }
      used += U32(written);
   }
   if (used > 0)
      buffer[used - 1] = 0; // the last pair's blank
   return buffer;
}

ConsoleSetType(TypePoint2FVector)
{
   Vector<Point2F>& points = *static_cast<Vector<Point2F>*>(dataPtr);
   points.clear();
   if (argc == 1)
   {
      // Pairs separated by single blanks: after each pair the reading goes on behind the second
      // blank that follows it.
      const char* cursor = argv[0];
      Point2F point;
      while (std::sscanf(cursor, "%g %g", &point.x, &point.y) == 2)
      {
         points.push_back(point);
         const char* blank = std::strchr(cursor, ' ');
         blank = blank ? std::strchr(blank + 1, ' ') : nullptr;
         if (!blank)
            break;
         cursor = blank + 1;
      }
   }
   else if (argc > 1)
   {
      for (S32 i = 0; i + 1 < argc; i += 2)
         points.push_back(Point2F(F32(std::atof(argv[i])), F32(std::atof(argv[i + 1]))));
   }
   else
      Con::printf("Vector<Point2F> must be set as { a, b, c, ... } or \"a b c ...\"");
}
