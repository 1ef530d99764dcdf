// LoadLibrary, GetProcAddress and FreeLibrary over dlopen, with the Windows-to-Linux name map
// and the virtual modules tests register.
#include "winapi/winLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "winapi/winGL.h"

struct WinModule
{
   std::string key;
   void* handle = nullptr;
   const WinSymbol* symbols = nullptr;
   uint32_t symbolCount = 0;
   uint32_t count = 0;
};

namespace
{
struct VirtualModule
{
   std::string name;
   const WinSymbol* symbols;
   uint32_t count;
};

// The libraries the engine loads by their Windows names. A library of the program's own is
// looked for beside the program and nowhere else.
struct MappedLibrary
{
   const char* windowsName;
   const char* linuxName;
   bool besideProgram;
};
constexpr MappedLibrary MappedLibraries[] = {
   {"opengl32", "libGL.so.1", false},
   {"glu32", "libGLU.so.1", false},
   {"openal32", "libopenal.so.1", false},
   {"durnix", "libdurnix.so", true},
   {"tolvane", "libtolvane.so", true},
};

std::mutex gLock;
// Made on first use: the layer's own modules register during static construction.
std::vector<VirtualModule>& virtualModules()
{
   static std::vector<VirtualModule> modules;
   return modules;
}
std::vector<WinModule*> gLoadedModules;

// The name without folder and ".dll", in lower case: Windows compares library names that way.
std::string libraryKey(const char* name)
{
   const char* base = name;
   for (const char* c = name; *c; c++)
      if (*c == '/' || *c == '\\')
         base = c + 1;
   std::string key;
   for (const char* c = base; *c; c++)
      key += char(std::tolower(static_cast<unsigned char>(*c)));
   if (key.size() > 4 && key.compare(key.size() - 4, 4, ".dll") == 0)
      key.resize(key.size() - 4);
   return key;
}

const MappedLibrary* findMapping(const std::string& key)
{
   for (const MappedLibrary& library : MappedLibraries)
      if (key == library.windowsName)
         return &library;
   return nullptr;
}

// The folder of the running program, with a trailing '/'; empty when it cannot be read.
std::string programFolder()
{
   char path[4096];
   const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
   if (length <= 0)
      return {};
   path[length] = '\0';
   char* slash = std::strrchr(path, '/');
   if (!slash)
      return {};
   slash[1] = '\0';
   return path;
}

std::string systemPath(const char* name)
{
   const MappedLibrary* mapping = findMapping(libraryKey(name));
   if (!mapping)
      return name;
   if (mapping->besideProgram)
      return programFolder() + mapping->linuxName;
   return mapping->linuxName;
}

const VirtualModule* findVirtualModule(const std::string& key)
{
   for (const VirtualModule& module : virtualModules())
      if (module.name == key)
         return &module;
   return nullptr;
}

WinModule* findLoaded(const std::string& key)
{
   for (WinModule* module : gLoadedModules)
      if (module->key == key)
         return module;
   return nullptr;
}

// ALSA's own error lines (what it could not find in its configuration) go straight to stderr
// from the library OpenAL Soft opens. When OpenAL Soft's log is quieted (ALSOFT_LOGLEVEL 0),
// so are they: ALSA is opened first and told to report nothing, and OpenAL Soft's later open
// of the same library finds it so.
void reportNothing(const char*, int, const char*, int, const char*, ...)
{
}

void quietSoundOutputDiagnostics()
{
   const char* level = std::getenv("ALSOFT_LOGLEVEL");
   if (!level || std::strcmp(level, "0") != 0)
      return;
   static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
   using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
   using SetHandler = int (*)(ErrorHandler);
   auto setHandler = alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
   if (setHandler)
      setHandler(reportNothing);
}

HMODULE loadLocked(const char* name)
{
   const std::string key = libraryKey(name);
   if (key.empty())
      return nullptr;
   const VirtualModule* virtualModule = findVirtualModule(key);
   const std::string path = systemPath(name);
   // A virtual module and a library of the same name are different modules.
   const std::string loadedKey = virtualModule ? "virtual:" + key : path;
   if (WinModule* loaded = findLoaded(loadedKey))
   {
      loaded->count++;
      return loaded;
   }

   WinModule* module = new WinModule;
   module->key = loadedKey;
   module->count = 1;
   if (virtualModule)
   {
      module->symbols = virtualModule->symbols;
      module->symbolCount = virtualModule->count;
   }
   else
   {
      if (key == "openal32")
         quietSoundOutputDiagnostics();
      module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!module->handle)
      {
         delete module;
         return nullptr;
      }
      // The system OpenGL library's context functions are served by this layer.
      if (key == "opengl32")
         module->symbols = WinGL::systemLibrarySymbols(module->symbolCount);
   }
   gLoadedModules.push_back(module);
   return module;
}
} // namespace

HMODULE LoadLibraryA(const char* name)
{
   if (!name)
      return nullptr;
   std::lock_guard<std::mutex> guard(gLock);
   return loadLocked(name);
}

HMODULE LoadLibraryW(const WCHAR* name)
{
   if (!name)
      return nullptr;
   // Library names are short; a name cut by the buffer names no library the engine loads.
   char utf8[1024 * 3];
   convertUTF16toUTF8(reinterpret_cast<const UTF16*>(name), reinterpret_cast<UTF8*>(utf8), sizeof(utf8));
   return LoadLibraryA(utf8);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
   if (!module || !name)
      return nullptr;
   std::lock_guard<std::mutex> guard(gLock);
   if (findLoaded(module->key) != module)
      return nullptr;
   for (uint32_t i = 0; i < module->symbolCount; i++)
      if (std::strcmp(module->symbols[i].name, name) == 0)
         return module->symbols[i].function;
   if (!module->handle)
      return nullptr;
   return reinterpret_cast<FARPROC>(dlsym(module->handle, name));
}

BOOL FreeLibrary(HMODULE module)
{
   if (!module)
      return FALSE;
   std::lock_guard<std::mutex> guard(gLock);
   for (auto it = gLoadedModules.begin(); it != gLoadedModules.end(); ++it)
   {
      if (*it != module)
         continue;
      if (--module->count == 0)
      {
         if (module->handle)
            dlclose(module->handle);
         gLoadedModules.erase(it);
         delete module;
      }
      return TRUE;
   }
   return FALSE;
}

namespace WinLibrary
{
bool registerVirtualModule(const char* name, const WinSymbol* symbols, uint32_t count)
{
   if (!name || !*name)
      return false;
   std::lock_guard<std::mutex> guard(gLock);
   const std::string key = libraryKey(name);
   for (VirtualModule& module : virtualModules())
      if (module.name == key)
      {
         module.symbols = symbols;
         module.count = count;
         return true;
      }
   virtualModules().push_back({key, symbols, count});
   return true;
}

void unregisterVirtualModule(const char* name)
{
   if (!name)
      return;
   std::lock_guard<std::mutex> guard(gLock);
   const std::string key = libraryKey(name);
   std::vector<VirtualModule>& modules = virtualModules();
   for (auto it = modules.begin(); it != modules.end(); ++it)
      if (it->name == key)
      {
         modules.erase(it);
         return;
      }
}

const char* mappedLibraryName(const char* name, char* buffer, uint32_t bufferSize)
{
   if (!name || !buffer || bufferSize == 0)
      return nullptr;
   std::snprintf(buffer, bufferSize, "%s", systemPath(name).c_str());
   return buffer;
}
} // namespace WinLibrary
