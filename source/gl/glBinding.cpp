// Loading the GL and GLU libraries and filling the GL entry-point table from them by name.
#include "gl/glBinding.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/unicode.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/log.h"

namespace
{
// Both handles are null while nothing is loaded. One can be set without the other: when the GLU
// library fails to load, the GL module stays loaded, and a later bindGLLibrary call tries just the
// GLU library again.
HMODULE gGLModule = nullptr;
HMODULE gGLUModule = nullptr;

// Loads a library whose name the caller gives in UTF-8 through the UTF-16 loader.
HMODULE loadLibrary(const char* name)
{
   UTF16 wideName[1024];
   convertUTF8toUTF16(name, wideName, 1024);
   return LoadLibraryW(reinterpret_cast<const WCHAR*>(wideName));
}

// The Direct3D device's library has its context functions under "wd3d"; every other GL
// library under "wgl". The file name decides, with or without folder and extension.
bool isDirect3DLibrary(const char* name)
{
   // The loop leaves base after the last slash or backslash, so either path style works. For
   // "bin/libDurnix.dll" it stops at "libDurnix.dll", the next step skips "lib", and "Durnix" then
   // matches because its letters are lowered first. The "lib" test itself is case-sensitive.
   const char* base = name;
   for (const char* c = name; *c; c++)
      if (*c == '/' || *c == '\\')
         base = c + 1;
   if (std::strncmp(base, "lib", 3) == 0)
      base += 3;
   const char* library = "durnix";
   const size_t length = std::strlen(library);
   // A shorter name ends the loop at its terminator, which differs from each letter, so nothing
   // past the end is read.
   for (size_t i = 0; i < length; i++)
      if (std::tolower(static_cast<unsigned char>(base[i])) != library[i])
         return false;
   // After the six matched letters the name must end or go on with a dot: "durnix.dll" passes,
   // "durnix2.dll" does not.
   return base[length] == '\0' || base[length] == '.';
}

// A function of the bound context, through the context entry "GetProcAddress".
PROC contextProcedure(const char* name)
{
   // This call goes through the table itself, so bindWGLFunctions has to run first. On its stub
   // the entry answers null, and bindEntry then puts the wanted function on its stub too.
   return wglGetProcAddress(name);
}

// Binds one entry from `function`; reports it with `missingFormat` and keeps the stub when
// there is none.
bool bindEntry(const GLEntryInfo& entry, PROC function, const char* missingFormat, const char* reportedName)
{
   if (!function)
   {
      // Writing the stub, rather than leaving the entry alone, removes a pointer left from an
      // earlier binding.
      GLTable::setEntry(entry, entry.stub);
      Log::errorf(missingFormat, reportedName);
      return false;
   }
   GLTable::setEntry(entry, function);
   return true;
}

bool bindFromModule(HMODULE module, GLGroup group, const char* missingFormat)
{
   bool complete = true;
   for (U32 i = 0; i < GLTable::EntryCount; i++)
   {
      const GLEntryInfo& entry = GLTable::Entries[i];
      // The &= operator evaluates its right side even after a failure, so one missing function
      // does not keep later ones from being bound or reported.
      if (entry.group == group)
         complete &= bindEntry(entry, GetProcAddress(module, entry.name), missingFormat, entry.name);
   }
   return complete;
}

// The entries one request bit binds through the context's lookup.
struct ExtensionRequest
{
   U32 bit;
   // Unfilled slots are null and are skipped by bindRequested. The ARB texture compression row
   // uses all seven, so a longer row needs a larger array.
   const char* names[7];
};

const ExtensionRequest GLExtensionRequests[] = {
   {GLRequestEXTPalettedTexture, {"glColorTableEXT"}},
   {GLRequestEXTCompiledVertexArray, {"glLockArraysEXT", "glUnlockArraysEXT"}},
   {GLRequestARBMultitexture,
    {"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB"}},
   {GLRequestEXTBlendColor, {"glBlendColorEXT"}},
   {GLRequestEXTBlendMinmax, {"glBlendEquationEXT"}},
   {GLRequestEXTFogCoord, {"glFogCoordfEXT", "glFogCoordPointerEXT"}},
   {GLRequestARBTextureCompression,
    {"glCompressedTexImage3DARB", "glCompressedTexImage2DARB", "glCompressedTexImage1DARB",
     "glCompressedTexSubImage3DARB", "glCompressedTexSubImage2DARB", "glCompressedTexSubImage1DARB",
     "glGetCompressedTexImageARB"}},
   {GLRequestNVVertexArrayRange,
    {"glVertexArrayRangeNV", "glFlushVertexArrayRangeNV", "wglAllocateMemoryNV", "wglFreeMemoryNV"}},
};

const ExtensionRequest WGLExtensionRequests[] = {
   {WGLRequestExtensionsString, {"wglGetExtensionsStringARB"}},
   {WGLRequestSwapControl, {"wglSwapIntervalEXT", "wglGetSwapIntervalEXT"}},
   {WGLRequest3DFXGammaControl, {"wglGetDeviceGammaRamp3DFX", "wglSetDeviceGammaRamp3DFX"}},
};

template <size_t Count>
bool bindRequested(const ExtensionRequest (&requests)[Count], U32 requestBits, const char* missingFormat)
{
   bool complete = true;
   for (const ExtensionRequest& request : requests)
   {
      // Entries of a clear bit keep their present pointers, and a request of 0 binds nothing and
      // yields true.
      if (!(requestBits & request.bit))
         continue;
      // Each name in the request tables must also be in the entry table, since the result of
      // findEntry is dereferenced directly.
      for (const char* name : request.names)
         if (name)
            complete &= bindEntry(*GLTable::findEntry(name), contextProcedure(name), missingFormat, name);
   }
   return complete;
}
} // namespace

bool bindGLLibrary(const char* glLibraryName, const char* gluLibraryName)
{
   if (gGLModule && gGLUModule)
      return true;
   if (!glLibraryName || !gluLibraryName)
      return false;
   if (!gGLModule)
   {
      gGLModule = loadLibrary(glLibraryName);
      if (!gGLModule)
         return false;
   }
   if (!gGLUModule)
   {
      gGLUModule = loadLibrary(gluLibraryName);
      if (!gGLUModule)
         return false;
   }
   if (!bindGLFunctions())
      Log::errorf("You are missing some OpenGL functions.  That's bad.");
   if (!bindGLUFunctions())
      Log::errorf("You are missing some GLU functions.  That's bad.");
   if (!bindWGLFunctions(isDirect3DLibrary(glLibraryName) ? "wd3d" : "wgl"))
      Log::errorf("You are missing some WGL Functions.  That's REALLY bad.");
   return true;
}

void unbindGLLibrary()
{
   // From here until the reset below, table pointers can refer to unloaded code, so no GL call may
   // come in between.
   if (gGLModule)
      FreeLibrary(gGLModule);
   if (gGLUModule)
      FreeLibrary(gGLUModule);
   gGLModule = nullptr;
   gGLUModule = nullptr;
   resetGLEntryPoints();
}

bool bindGLFunctions()
{
   bool complete = bindFromModule(gGLModule, GLGroup::GL11, " Missing OpenGL function '%s'");
   // Only the Direct3D device's library has the vertex-buffer functions; their absence is no fault.
   for (U32 i = 0; i < GLTable::EntryCount; i++)
   {
      const GLEntryInfo& entry = GLTable::Entries[i];
      if (entry.group != GLGroup::VertexBuffer)
         continue;
      // bindEntry is bypassed here because it would log each absence as an error.
      PROC function = GetProcAddress(gGLModule, entry.name);
      GLTable::setEntry(entry, function ? function : entry.stub);
   }
   return complete;
}

bool bindGLUFunctions()
{
   return bindFromModule(gGLUModule, GLGroup::GLU, " Missing GLU function '%s'");
}

bool bindWGLFunctions(const char* prefix)
{
   bool complete = true;
   for (U32 i = 0; i < GLTable::EntryCount; i++)
   {
      const GLEntryInfo& entry = GLTable::Entries[i];
      if (entry.group != GLGroup::Context)
         continue;
      char name[200];
      // The entry "GetProcAddress" becomes "wglGetProcAddress" or "wd3dGetProcAddress". The full
      // name is also what gets logged, as the entry's own name lacks the prefix.
      std::snprintf(name, sizeof(name), "%s%s", prefix, entry.name);
      complete &= bindEntry(entry, GetProcAddress(gGLModule, name), " Missing WGL function '%s'", name);
   }
   // bindFromModule stands left of && so that the WGL group is bound even when a context function
   // was missing.
   return bindFromModule(gGLModule, GLGroup::WGL, " Missing WGL function '%s'") && complete;
}

bool bindGLExtensions(U32 requestBits)
{
   return bindRequested(GLExtensionRequests, requestBits, " Missing OpenGL extension '%s'");
}

bool bindWGLExtensions(U32 requestBits)
{
   return bindRequested(WGLExtensionRequests, requestBits, " Missing WGLEXT function '%s'");
}

void resetGLEntryPoints()
{
   GLTable::resetToStubs();
   // The swap functions are on their stubs again, so the flag must stop announcing them.
   gGLExtensionState.wglSwapControl = false;
}
