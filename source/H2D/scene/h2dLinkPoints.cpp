// Link points: ids that reuse the smallest free number, use counts shared by equal offsets, and
// world positions placed in a frame of the object's placement.
#include "H2D/scene/h2dLinkPoints.h"

#include "console/console.h"
#include "console/stringStack.h"
#include "platform/platformString.h"

// The order matters: flips mirror the offset in local units, then it is scaled, turned and moved.
// With half size (10, 4), position (100, 50), rotation 0 and flipX, offset (0.5, -1) becomes (-5,
// -4) and lands at (95, 46).
h2dVector h2dLinkPoints::Frame::worldPosition(const h2dVector& localOffset) const
{
   const F32 x = flipX ? -localOffset.x : localOffset.x;
   const F32 y = flipY ? -localOffset.y : localOffset.y;
   return h2dVector(x * halfSize.x, y * halfSize.y).transform(rotation) + position;
}

const h2dLinkPoints::LinkPoint* h2dLinkPoints::find(S32 id) const
{
   for (const LinkPoint& point : mPoints)
      if (point.id == id)
         return &point;
   return nullptr;
}

S32 h2dLinkPoints::add(const h2dVector& localOffset, const Frame& frame)
{
   S32 largest = 0;
   for (LinkPoint& point : mPoints)
   {
      if (mIsEqual(point.localOffset.x, localOffset.x) && mIsEqual(point.localOffset.y, localOffset.y))
      {
         // The frame goes unused here: a shared point keeps the world position it had.
         point.useCount++;
         return point.id;
      }
      largest = point.id > largest ? point.id : largest;
   }
   // Ids start at 1, since 0 stands for every point when h2dMount picks children. With ids 1 and 3
   // in use the search stops at 2; with 1 and 2 it runs past the largest and gives 3.
   S32 id = 1;
   while (id <= largest && find(id))
      id++;
   mPoints.push_back({id, 1, localOffset, frame.worldPosition(localOffset)});
   return id;
}

bool h2dLinkPoints::release(S32 id)
{
   for (U32 i = 0; i < mPoints.size(); i++)
   {
      if (mPoints[i].id != id)
         continue;
      if (--mPoints[i].useCount != 0)
         return false;
      // The last point fills the gap, so ids survive but indices and pointers got from find() may
      // not.
      mPoints[i] = mPoints.last();
      mPoints.pop_back();
      return true;
   }
   Con::warnf("h2dSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", id);
   return false;
}

bool h2dLinkPoints::set(S32 id, const h2dVector& localOffset, const Frame& frame)
{
   LinkPoint* point = find(id);
   if (!point)
      return false;
   point->localOffset = localOffset;
   point->worldPosition = frame.worldPosition(localOffset);
   return true;
}

void h2dLinkPoints::place(const Frame& frame)
{
   for (LinkPoint& point : mPoints)
      point.worldPosition = frame.worldPosition(point.localOffset);
}

const char* h2dLinkPoints::getOffsetsText() const
{
   // "%.3f %.3f " per point, without the last blank.
   char* buffer = Con::getReturnBuffer(mPoints.size() * 64 + 1);
   U32 length = 0;
   buffer[0] = '\0';
   for (const LinkPoint& point : mPoints)
      length += strFormat(buffer + length, 64, "%.3f %.3f ", F64(point.localOffset.x), F64(point.localOffset.y));
   // Cuts the last blank; without points the text stays empty.
   if (length)
      buffer[length - 1] = '\0';
   return buffer;
}
