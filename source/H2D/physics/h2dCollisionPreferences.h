// The preferences every collision contact reads ($pref::H2D::dualCollisionCallbacks,
// contactHistorySolvedOnly and contactHistoryMax), bound to this storage so that a contact reads
// a value rather than looking a variable up by name.
#pragma once

#include "platform/types.h"

struct h2dCollisionPreferences
{
   // Whether the other object of a hit hears "onCollision" too.
   static bool dualCollisionCallbacks;
   // Whether the contact history keeps only the hits that were resolved.
   static bool contactHistorySolvedOnly;
   // The most contacts a body's history keeps (at least one).
   static S32 contactHistoryMax;

   // Binds the script variables to the storage; the scene object class does it when its fields
   // are declared.
   static void bind();
};
