// The bodies of the entry points that exist only so that a caller binding every name finds
// them: each writes its name and a line end to the debugger output and returns 0.
#include "durnix/glExports.h"

#include "durnix/debugOutput.h"

#define STUB(returnType, name, writtenName, parameters) \
   returnType name parameters                           \
   {                                                    \
      unimplementedEntry(#writtenName);                 \
      return returnType();                              \
   }
#include "durnix/unimplementedEntries.def"
#undef STUB
