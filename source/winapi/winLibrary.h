// Shared libraries loaded by file name: LoadLibrary, GetProcAddress and FreeLibrary over the
// system loader. Windows library names are mapped to their Linux counterparts ("opengl32" is
// libGL.so.1, "glu32" libGLU.so.1, "openal32" libopenal.so.1, and the libraries that ship with
// the program, durnix and tolvane, are taken from the program's own folder only). Virtual
// modules registered by name stand in for a library: their symbol table answers every lookup.
#pragma once

#include "winapi/winTypes.h"

// A loaded library.
struct WinModule;
typedef WinModule* HMODULE;
// A function found by name; cast to its real type before calling.
typedef void (*FARPROC)();
typedef FARPROC PROC;

// Loads a library by name (UTF-16 or UTF-8); loading one that is loaded already counts it once
// more and returns the same module. Null when it cannot be loaded.
HMODULE LoadLibraryW(const WCHAR* name);
HMODULE LoadLibraryA(const char* name);
// The function of that exact name, or null.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Drops one count of the module; the last one unloads it. FALSE for a null or unknown module.
BOOL FreeLibrary(HMODULE module);

// One name of a virtual module's or a library overlay's symbol table.
struct WinSymbol
{
   const char* name;
   FARPROC function;
};

namespace WinLibrary
{
// Makes `name` load as a virtual module answering from `symbols` (count entries, kept by the
// caller while registered). A name registered again gets the new table; a virtual module
// shadows a library of the same name. False for a null or empty name.
bool registerVirtualModule(const char* name, const WinSymbol* symbols, uint32_t count);
// Forgets the virtual module; modules loaded from it keep answering until freed.
void unregisterVirtualModule(const char* name);
// The path the system loader is given for a library name: the mapped Linux name, a path in
// the program's folder for the program's own libraries, or the name itself.
const char* mappedLibraryName(const char* name, char* buffer, uint32_t bufferSize);
} // namespace WinLibrary
