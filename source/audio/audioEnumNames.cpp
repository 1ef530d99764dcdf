// The table of OpenAL enum names for scripts.
#include "audio/audioEnumNames.h"

#include "audio/alConstants.h"
#include "platform/platformString.h"

using namespace AudioEnumNames;

namespace
{
// A row ties a script name to its OpenAL value and to the uses it allows; lookup walks the rows in
// order until both name and flags fit.
struct EnumRow
{
   const char* name;
   ALenum value;
   U32 flags;
};

// The context rows carry no type flag, because alGetString asks only for Get and Context.
const EnumRow gRows[] = {
   {"AL_GAIN", AL_GAIN, Float | Get | Set | Listener | Source},
   {"AL_GAIN_LINEAR", AL_GAIN_LINEAR, Float | Get | Set | Listener | Source},
   {"AL_PITCH", AL_PITCH, Float | Get | Set | Source},
   {"AL_REFERENCE_DISTANCE", AL_REFERENCE_DISTANCE, Float | Get | Set | Source},
   {"AL_MAX_DISTANCE", AL_MAX_DISTANCE, Float | Get | Set | Source},
   {"AL_CONE_OUTER_GAIN", AL_CONE_OUTER_GAIN, Float | Get | Set | Source},
   {"AL_POSITION", AL_POSITION, Float3 | Get | Set | Listener | Source},
   {"AL_DIRECTION", AL_DIRECTION, Float3 | Get | Set | Source},
   {"AL_VELOCITY", AL_VELOCITY, Float3 | Get | Set | Listener | Source},
   {"AL_ORIENTATION", AL_ORIENTATION, FloatVector | Set | Listener},
   {"AL_CONE_INNER_ANGLE", AL_CONE_INNER_ANGLE, Int | Get | Set | Source},
   {"AL_CONE_OUTER_ANGLE", AL_CONE_OUTER_ANGLE, Int | Get | Set | Source},
   {"AL_LOOPING", AL_LOOPING, Int | Get | Set | Source},
   {"AL_VENDOR", AL_VENDOR, Get | Context},
   {"AL_VERSION", AL_VERSION, Get | Context},
   {"AL_RENDERER", AL_RENDERER, Get | Context},
   {"AL_EXTENSIONS", AL_EXTENSIONS, Get | Context},
};
} // namespace

ALenum AudioEnumNames::lookup(const char* name, U32 flags)
{
   if (!name)
      return -1;
   // A request for Source, Set and Float is 0xA1. AL_GAIN has 0xB3, which holds all those bits;
   // AL_POSITION has 0x133, which lacks Float, so it is passed over even when the name matches.
   for (const EnumRow& row : gRows)
      if ((row.flags & flags) == flags && strCompareNoCase(row.name, name) == 0)
         return row.value;
   return -1;
}
