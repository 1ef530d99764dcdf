// A scene object's world limit: the rectangle that keeps the object in, its mode and callback
// switch, and the four edge bodies whose inner sides lie on the rectangle's lines, made the first
// time a limit is set (most objects have none, and the bodies would take half of every object's
// size).
#pragma once

#include <memory>

#include "H2D/base/h2dVector.h"
#include "H2D/physics/h2dPhysics.h"

class SimObject;

class h2dWorldLimit
{
public:
   enum Mode : U32
   {
      WorldLimitOff,
      WorldLimitNull,
      WorldLimitRigid,
      WorldLimitBounce,
      WorldLimitClamp,
      WorldLimitSticky,
      WorldLimitKill,
      WorldLimitInvalid
   };
   // The edges, in the order their bodies are kept.
   enum Side : U32
   {
      SideLeft,
      SideRight,
      SideTop,
      SideBottom
   };
   // The widest and tallest limit; the edge bodies are squares of this side.
   static constexpr F32 MaxExtent = 10000.0f;

   // A name compared without regard to case; WorldLimitInvalid when none matches.
   static U32 getModeValue(const char* name);
   // The empty string for a value not in the table.
   static const char* getModeName(U32 mode);
   // "left", "right", "top" or "bottom".
   static const char* getSideName(U32 side);

   // Refuses the invalid mode and (unless off) an area wider or taller than MaxExtent, with a
   // warning; else sets the limit and places the edge bodies, made for the owner when missing.
   void set(SimObject* owner, U32 mode, const h2dVector& min, const h2dVector& max, bool callback);
   void setMin(SimObject* owner, const h2dVector& min);
   void setMax(SimObject* owner, const h2dVector& max);
   // The four edge bodies, made for the owner the first time they are asked for.
   h2dPhysics* bodies(SimObject* owner);

   // The fields read and write these directly.
   U32 mode = WorldLimitOff;
   h2dVector min;
   h2dVector max;
   bool callback = false;

private:
   // Places the four edge bodies with their inner sides on the limit lines.
   void placeBodies(SimObject* owner);

   std::unique_ptr<h2dPhysics[]> mBodies;
};
