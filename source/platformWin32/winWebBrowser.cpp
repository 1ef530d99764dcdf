// The web browser's open command read from the registry, started with an address (the script
// function gotoWebPage), and the registry's build flag that scripts ask through isKoreanBuild.
#include <cstring>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "platform/commandLine.h"
#include "platform/platformFolders.h"
#include "platform/platformProcess.h"
#include "platform/platformString.h"
#include "platformWin32/platformWebBrowser.h"
#include "winapi/winRegistry.h"

namespace
{
constexpr U32 WebAddressSize = 2048;

// The address as the browser gets it: unchanged with a scheme, as a file address when it names
// an existing file or folder, else as a web address. False when it does not fit the buffer.
bool makeWebAddress(const char* address, char* buffer, U32 size)
{
   S32 length;
   if (strFindString(address, "://"))
      length = strFormat(buffer, size, "%s", address);
   else if (Platform::isFile(address) || Platform::isDirectory(address))
   {
      // An absolute path already holds its whole folder.
      if (address[0] == '/')
         length = strFormat(buffer, size, "file://%s", address);
      else
         length = strFormat(buffer, size, "file://%s/%s", Platform::getCurrentDirectory(), address);
   }
   else
      length = strFormat(buffer, size, "http://%s", address);
   return length >= 0 && U32(length) < size;
}

// Addresses handed to the browser; any other scheme could start another program through the
// URL opener's scheme handlers.
const char* const AllowedSchemes[] = {"http://", "https://", "mailto:"};

bool hasAllowedScheme(const char* address)
{
   for (const char* scheme : AllowedSchemes)
      if (strCompareNNoCase(address, scheme, strLength(scheme)) == 0)
         return true;
   return false;
}

// The browser's open command up to its "%1"; false with a console error when it cannot be read.
bool readOpenCommand(char* command, U32 size)
{
   HKEY key;
   if (RegOpenKeyEx(HKEY_CLASSES_ROOT, "\\http\\shell\\open\\command", 0, KEY_READ, &key) != ERROR_SUCCESS)
   {
      Con::errorf(ConsoleLogEntry::General, "Platform::openWebBrowser - Failed to open the HKCR\\http registry key!!!");
      return false;
   }
   char value[1024];
   DWORD valueSize = sizeof(value);
   const LONG result = RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &valueSize);
   RegCloseKey(key);
   if (result != ERROR_SUCCESS)
   {
      Con::errorf(ConsoleLogEntry::General,
                  "Platform::openWebBrowser - Failed to query the open command registry key!!!");
      return false;
   }
   strFormat(command, size, "%s", value);
   if (char* placeholder = std::strstr(command, "%1"))
      *placeholder = '\0';
   return true;
}

// The address with every double quote and white-space character percent-encoded, so that it
// stays one argument of the command line.
void encodeAddress(const char* address, char* encoded, U32 size)
{
   U32 length = 0;
   for (const char* c = address; *c && length + 4 <= size; c++)
   {
      const unsigned char byte = static_cast<unsigned char>(*c);
      if (byte == '"' || byte == ' ' || (byte >= '\t' && byte <= '\r'))
         length += strFormat(encoded + length, size - length, "%%%02X", byte);
      else
         encoded[length++] = char(byte);
   }
   encoded[length] = '\0';
}
} // namespace

bool Platform::openWebBrowser(const char* address)
{
   if (!address || !hasAllowedScheme(address))
   {
      Con::errorf("Platform::openWebBrowser - refused to open \"%s\": only http, https and mailto addresses are "
                  "opened.",
                  address ? address : "");
      return false;
   }
   char command[512];
   if (!readOpenCommand(command, sizeof(command)))
      return false;
   char encoded[1024];
   encodeAddress(address, encoded, sizeof(encoded));
   char line[1024];
   strFormat(line, sizeof(line), "%s %s", command, encoded);

   Vector<char*> arguments;
   CommandLine::split(line, arguments);
   arguments.push_back(nullptr);
   const bool started = arguments[0] && Platform::spawnProcess(arguments[0], arguments.address(), true);
   arguments.pop_back();
   CommandLine::freeArguments(arguments);
   return started;
}

ConsoleFunction(gotoWebPage, void, 2, 2,
                "( address ) - Open a URL in the user's favorite web browser.\n"
                "@return No return value.")
{
   char url[WebAddressSize];
   if (!makeWebAddress(argv[1], url, sizeof(url)))
   {
      Con::errorf(ConsoleLogEntry::Script, "gotoWebPage: the address is longer than %u characters; not opened.",
                  WebAddressSize - 1);
      return;
   }
   Platform::openWebBrowser(url);
}

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild() Checks if current build is Korean")
{
   HKEY key;
   if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Pellmoor\\Halvix", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
   DWORD korean = 0;
   DWORD size = sizeof(korean);
   const LONG result = RegQueryValueEx(key, "Korean", nullptr, nullptr, reinterpret_cast<BYTE*>(&korean), &size);
   RegCloseKey(key);
   return result == ERROR_SUCCESS && korean != 0;
}
