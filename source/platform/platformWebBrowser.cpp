// Opening an address in the user's web browser through xdg-open.
#include "platform/platformWebBrowser.h"

#include "console/console.h"
#include "platform/platformProcess.h"
#include "platform/platformString.h"

namespace
{
// The schemes handed to the browser; anything else could start another program through the
// URL opener's scheme handlers.
const char* const AllowedSchemes[] = {"http://", "https://", "file://"};

bool hasAllowedScheme(const char* address)
{
   for (const char* scheme : AllowedSchemes)
      if (strCompareNNoCase(address, scheme, strLength(scheme)) == 0)
         return true;
   return false;
}
} // namespace

bool Platform::openWebBrowser(const char* address)
{
   if (!address || !hasAllowedScheme(address))
   {
      Con::errorf("Platform::openWebBrowser - refused to open \"%s\": only http, https and file addresses are "
                  "opened.",
                  address ? address : "");
      return false;
   }
   const char* argv[] = {"xdg-open", address, nullptr};
   return spawnProcess("xdg-open", argv, true);
}
