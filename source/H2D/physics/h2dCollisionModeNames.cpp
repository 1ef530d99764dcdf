// Name tables of the collision modes.
#include "H2D/physics/h2dCollisionModeNames.h"

#include "H2D/physics/h2dCollisionStatus.h"

#include <strings.h>

namespace
{
// Translates collision modes to and from their script names by linear search through two constant
// tables. The public functions only pick a table and, for parsing, the invalid value to fall back
// on; modeOf and nameOf do the search.
struct ModeName
{
   U32 mode;
   const char* name;
};

constexpr ModeName DetectionNames[] = {
   {H2D_DETECTION_FULL, "FULL"},
   {H2D_DETECTION_CIRCLE, "CIRCLE"},
   {H2D_DETECTION_POLYGON, "POLYGON"},
   {H2D_DETECTION_CUSTOM, "CUSTOM"},
};

// H2D_RESPONSE_NONE has no entry, so "NONE" parses as invalid and mode 0 reads back as
// "Undefined".
constexpr ModeName ResponseNames[] = {
   {H2D_RESPONSE_RIGID, "RIGID"}, {H2D_RESPONSE_BOUNCE, "BOUNCE"}, {H2D_RESPONSE_CLAMP, "CLAMP"},
   {H2D_RESPONSE_STICKY, "STICKY"}, {H2D_RESPONSE_KILL, "KILL"}, {H2D_RESPONSE_CUSTOM, "CUSTOM"},
};

template <size_t N>
U32 modeOf(const ModeName (&table)[N], const char* name, U32 invalid)
{
   // "bounce" matches "BOUNCE" and gives H2D_RESPONSE_BOUNCE. The name must not be null, since
   // strcasecmp reads it.
   for (const ModeName& entry : table)
      if (strcasecmp(entry.name, name) == 0)
         return entry.mode;
   return invalid;
}

template <size_t N>
const char* nameOf(const ModeName (&table)[N], U32 mode)
{
   for (const ModeName& entry : table)
      if (entry.mode == mode)
         return entry.name;
   return "Undefined";
}
} // namespace

U32 h2dCollisionDetectionFromName(const char* name)
{
   return modeOf(DetectionNames, name, H2D_DETECTION_INVALID);
}

U32 h2dCollisionResponseFromName(const char* name)
{
   return modeOf(ResponseNames, name, H2D_RESPONSE_INVALID);
}

const char* h2dCollisionDetectionName(U32 mode)
{
   return nameOf(DetectionNames, mode);
}

const char* h2dCollisionResponseName(U32 mode)
{
   return nameOf(ResponseNames, mode);
}
