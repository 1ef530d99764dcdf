// The program's entry point.
#include <cstdio>

#include "platform/types.h"

int main()
{
   std::printf("%s\n", QUORREL_VERSION_STRING);
   return 0;
}
