// The few registry values the platform reads, as a fixed table: keys open for reading only.
#pragma once

#include "winapi/winTypes.h"

struct WinRegistryKey;
typedef const WinRegistryKey* HKEY;
typedef int32_t LONG;

// Root keys.
extern const HKEY HKEY_CLASSES_ROOT;
extern const HKEY HKEY_LOCAL_MACHINE;

enum : DWORD
{
   KEY_READ = 0x20019,
   REG_SZ = 1,
   REG_DWORD = 4,
};
enum : LONG
{
   ERROR_SUCCESS = 0,
   ERROR_FILE_NOT_FOUND = 2,
   ERROR_ACCESS_DENIED = 5,
   ERROR_MORE_DATA = 234,
};

// Opens a key below a root (names compared ignoring case); only KEY_READ is granted.
LONG RegOpenKeyEx(HKEY root, const char* subKey, DWORD options, DWORD access, HKEY* result);
// Reads a value of an open key (an empty or null name reads its default value) into data,
// which holds *size bytes; *size becomes the value's size. A text value ends with its NUL.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);
