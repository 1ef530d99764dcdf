// A scene object's link points: numbered points in the object's local units (-1 to +1 across
// its area) that other objects ride on, each with its use count and last world position.
#pragma once

#include "H2D/base/h2dVector.h"
#include "core/vector.h"

class h2dLinkPoints
{
public:
   struct LinkPoint
   {
      S32 id;
      // 1 for the point itself plus 1 per object mounted on it.
      U32 useCount;
      h2dVector localOffset;
      h2dVector worldPosition;
   };

   // Where the points lie in the world: the object's position and half size, the rotation that
   // turns them (the body's plus the mount rotation), and the flips that mirror their offsets.
   struct Frame
   {
      h2dVector position;
      h2dVector halfSize;
      h2dMatrix rotation;
      bool flipX;
      bool flipY;

      h2dVector worldPosition(const h2dVector& localOffset) const;
   };

   // An existing point at the same offset gains a use; a new one takes the smallest free id and
   // is placed in the frame at once.
   S32 add(const h2dVector& localOffset, const Frame& frame);
   // Drops one use; true when it was the last, and the point went with the last point taking its
   // place. An id that does not exist is warned of.
   bool release(S32 id);
   void clear() { mPoints.clear(); }
   // False for an id that does not exist; else moves the point and places it in the frame.
   bool set(S32 id, const h2dVector& localOffset, const Frame& frame);
   // Null for an id that does not exist.
   const LinkPoint* find(S32 id) const;
   LinkPoint* find(S32 id) { return const_cast<LinkPoint*>(static_cast<const h2dLinkPoints*>(this)->find(id)); }
   const Vector<LinkPoint>& getPoints() const { return mPoints; }
   bool empty() const { return mPoints.empty(); }
   U32 size() const { return mPoints.size(); }
   // Recomputes every point's world position in the frame.
   void place(const Frame& frame);
   // The local offsets as "x y x y ...", three decimals each.
   const char* getOffsetsText() const;

private:
   Vector<LinkPoint> mPoints;
};
