// The registry as a fixed table. The only key is the web browser's open command, which here
// hands the address to the desktop's URL opener.
#include "winapi/winRegistry.h"

#include <cstring>
#include <strings.h>

struct WinRegistryKey
{
   const WinRegistryKey* root;
   const char* path;
   // The key's default value (a text); null for a key without values.
   const char* defaultText;
};

namespace
{
const WinRegistryKey ClassesRoot = {nullptr, "", nullptr};
const WinRegistryKey LocalMachine = {nullptr, "", nullptr};

const WinRegistryKey Keys[] = {
   {&ClassesRoot, "\\http\\shell\\open\\command", "xdg-open %1"},
};
} // namespace

const HKEY HKEY_CLASSES_ROOT = &ClassesRoot;
const HKEY HKEY_LOCAL_MACHINE = &LocalMachine;

LONG RegOpenKeyEx(HKEY root, const char* subKey, DWORD, DWORD access, HKEY* result)
{
   if (!result || !subKey)
      return ERROR_FILE_NOT_FOUND;
   *result = nullptr;
   if ((access & ~KEY_READ) != 0)
      return ERROR_ACCESS_DENIED;
   for (const WinRegistryKey& key : Keys)
      if (key.root == root && strcasecmp(key.path, subKey) == 0)
      {
         *result = &key;
         return ERROR_SUCCESS;
      }
   return ERROR_FILE_NOT_FOUND;
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
   if (!key || (valueName && valueName[0]) || !key->defaultText)
      return ERROR_FILE_NOT_FOUND;
   const DWORD needed = DWORD(std::strlen(key->defaultText) + 1);
   if (type)
      *type = REG_SZ;
   if (!size)
      return data ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
   const DWORD room = *size;
   *size = needed;
   if (!data)
      return ERROR_SUCCESS;
   if (room < needed)
      return ERROR_MORE_DATA;
   std::memcpy(data, key->defaultText, needed);
   return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
   return key ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}
