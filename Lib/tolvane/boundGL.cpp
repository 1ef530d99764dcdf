// Finding the GL library beside this one and its functions.
#include "tolvane/boundGL.h"

#include <dlfcn.h>

#include <string>

namespace
{
constexpr const char* GLLibraryFile = "libdurnix.so";

// The GL library in this library's own folder, loaded once more for as long as this library
// stays loaded.
void* openGLLibrary()
{
   Dl_info self = {};
   if (!dladdr(reinterpret_cast<void*>(&openGLLibrary), &self) || !self.dli_fname)
      return nullptr;
   std::string path = self.dli_fname;
   const size_t slash = path.rfind('/');
   path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + GLLibraryFile;
   return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <typename Function>
void find(void* library, Function& function, const char* name)
{
   function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// The library's handle and functions; unloading this library lets go of the GL library too.
struct GLLibrary
{
   void* handle = openGLLibrary();
   BoundGL gl = {};

   GLLibrary()
   {
      find(handle, gl.glOrtho, "glOrtho");
      find(handle, gl.glMultMatrixf, "glMultMatrixf");
      find(handle, gl.glTranslatef, "glTranslatef");
      find(handle, gl.glScalef, "glScalef");
      find(handle, gl.glGetIntegerv, "glGetIntegerv");
      find(handle, gl.glTexImage1D, "glTexImage1D");
      find(handle, gl.glTexImage2D, "glTexImage2D");
   }
   ~GLLibrary()
   {
      if (handle)
         dlclose(handle);
   }
   GLLibrary(const GLLibrary&) = delete;
   GLLibrary& operator=(const GLLibrary&) = delete;
};
} // namespace

const BoundGL& boundGL()
{
   static const GLLibrary library;
   return library.gl;
}
