// The source and destination blend factor tables: GL's constants under their names.
#include "H2D/scene/h2dBlendFactorNames.h"

#include "platform/platformString.h"

#include <span>

namespace
{
// One row pairs a script name with its GL value. Source and destination have separate tables
// because some factors are listed for one side only: SRC_COLOR is found only as a destination,
// DST_COLOR only as a source.
struct FactorName
{
   const char* name;
   U32 value;
};

constexpr FactorName SourceFactors[] = {
   {"ZERO", 0},          {"ONE", 1},           {"DST_COLOR", 774},           {"ONE_MINUS_DST_COLOR", 775},
   {"SRC_ALPHA", 770},   {"ONE_MINUS_SRC_ALPHA", 771}, {"DST_ALPHA", 772}, {"ONE_MINUS_DST_ALPHA", 773},
   {"SRC_ALPHA_SATURATE", 776},
};
constexpr FactorName DestinationFactors[] = {
   {"ZERO", 0},        {"ONE", 1},           {"SRC_COLOR", 768}, {"ONE_MINUS_SRC_COLOR", 769},
   {"SRC_ALPHA", 770}, {"ONE_MINUS_SRC_ALPHA", 771}, {"DST_ALPHA", 772}, {"ONE_MINUS_DST_ALPHA", 773},
};

S32 valueOf(std::span<const FactorName> table, const char* name)
{
   for (const FactorName& entry : table)
      if (name && strCompareNoCase(entry.name, name) == 0)
         return S32(entry.value);
   // Zero cannot mark a failed lookup, because it is the value of ZERO; a null name also ends
   // here.
   return -1;
}

const char* nameOf(std::span<const FactorName> table, U32 value)
{
   for (const FactorName& entry : table)
      if (entry.value == value)
         return entry.name;
   // An empty string instead of null lets callers use the result as text without a check. The
   // names returned are literals and must not be freed.
   return "";
}
} // namespace

S32 h2dGetSrcBlendFactorValue(const char* name)
{
   return valueOf(SourceFactors, name);
}

S32 h2dGetDstBlendFactorValue(const char* name)
{
   return valueOf(DestinationFactors, name);
}

const char* h2dGetSrcBlendFactorName(U32 value)
{
   return nameOf(SourceFactors, value);
}

const char* h2dGetDstBlendFactorName(U32 value)
{
   return nameOf(DestinationFactors, value);
}
