// The telnet console's and debugger's checks of their settings (see telnetSettings.h).
#include "console/telnet/telnetSettings.h"

#include "console/console.h"
#include "platform/platformString.h"

bool TelnetSettings::portAccepted(const char* caller, S32 port)
{
   // Both ends are included: -1 and 65535 pass, -2 and 65536 do not. Nothing is stored here, so
   // the caller must act on the result.
   if (port >= -1 && port <= MaxPort)
      return true;
   Con::errorf("%s - port %d is not a TCP port (0 to %d); the setting is refused.", caller, port, MaxPort);
   return false;
}

bool TelnetSettings::passwordAccepted(const char* caller, const char* password, U32 maxLength)
{
   // The ending zero is not counted: with a limit of 8, eight characters pass.
   if (strLength(password) <= maxLength)
      return true;
   Con::errorf("%s - a password may have at most %u characters; the setting is refused.", caller, maxLength);
   return false;
}
