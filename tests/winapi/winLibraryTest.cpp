// LoadLibrary, GetProcAddress and FreeLibrary: the Windows name map, the program's own
// libraries beside it, the system GL library with the layer's WGL functions, virtual modules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "winapi/winGL.h"
#include "winapi/winLibrary.h"

namespace
{
// The result is copied into a string before the local buffer, which it may point into, goes out of
// scope.
std::string mapped(const char* name)
{
   char buffer[4096];
   return WinLibrary::mappedLibraryName(name, buffer, sizeof(buffer));
}

// The folder of the running executable with its closing slash, so a file name can be appended
// directly: /a/b/tests gives /a/b/. When the link cannot be read the path is empty, rfind finds
// nothing, and the folder comes out empty too.
std::string programFolder()
{
   char path[4096];
   // readlink adds no terminator, so one byte is held back for the line below to write it.
   const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
   path[length > 0 ? length : 0] = '\0';
   std::string folder = path;
   return folder.substr(0, folder.rfind('/') + 1);
}

int answerOne()
{
   return 1;
}

int answerTwo()
{
   return 2;
}

// The count of two is passed beside this table when it is registered. The functions return
// different numbers, so a call shows which entry was found.
const WinSymbol AnswerSymbols[] = {
   {"answerOne", reinterpret_cast<FARPROC>(&answerOne)},
   {"answerTwo", reinterpret_cast<FARPROC>(&answerTwo)},
};
} // namespace

TEST(WinLibrary, WindowsNamesMapToTheirLinuxLibraries)
{
   struct Case
   {
      const char* name;
      std::string expected;
   };
   // Case and the .dll ending make no difference, and a Windows folder is dropped:
   // C:\Game\tolvane.dll becomes libtolvane.so beside the program. A name with no mapping, like
   // the last one, comes back unchanged.
   const Case cases[] = {
      {"opengl32", "libGL.so.1"},
      {"OPENGL32.DLL", "libGL.so.1"},
      {"glu32", "libGLU.so.1"},
      {"openal32.dll", "libopenal.so.1"},
      {"durnix.dll", programFolder() + "libdurnix.so"},
      {"C:\\Game\\tolvane.dll", programFolder() + "libtolvane.so"},
      {"3dfxvgl", "3dfxvgl"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(mapped(c.name), c.expected) << c.name;
}

TEST(WinLibrary, VirtualModulesAnswerFromTheirTableAndAreCounted)
{
   ASSERT_TRUE(WinLibrary::registerVirtualModule("answers", AnswerSymbols, 2));
   // Registered in lower case without an ending, the module must still be found under this
   // spelling.
   HMODULE module = LoadLibraryA("ANSWERS.DLL");
   ASSERT_NE(module, nullptr);
   // A u literal has the 16-bit characters the cast below relies on; wchar_t is 32 bits wide on
   // Linux.
   const char16_t wideName[] = u"answers";
   // A second load gives the same handle and adds to its count, which is why two FreeLibrary calls
   // below both succeed.
   EXPECT_EQ(LoadLibraryW(reinterpret_cast<const WCHAR*>(wideName)), module);
   EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(module, "answerTwo"))(), 2);
   EXPECT_EQ(GetProcAddress(module, "answerOne"), reinterpret_cast<FARPROC>(&answerOne));
   // Unlike module names, symbol names must match in case.
   EXPECT_EQ(GetProcAddress(module, "AnswerOne"), nullptr);
   EXPECT_EQ(GetProcAddress(module, "answerThree"), nullptr);
   EXPECT_EQ(FreeLibrary(module), TRUE);
   EXPECT_EQ(FreeLibrary(module), TRUE);
   // Unregistering takes the name away again, so the load below fails and later tests do not see
   // the table.
   WinLibrary::unregisterVirtualModule("answers");
   EXPECT_EQ(LoadLibraryA("answers"), nullptr);
}

TEST(WinLibrary, BadArgumentsFail)
{
   EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
   EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
   EXPECT_EQ(LoadLibraryA(""), nullptr);
   EXPECT_EQ(LoadLibraryA("noSuchLibrary.dll"), nullptr);
   EXPECT_EQ(GetProcAddress(nullptr, "glBegin"), nullptr);
   EXPECT_EQ(FreeLibrary(nullptr), FALSE);
   // The table and count are valid here, so the name alone causes the refusal.
   EXPECT_FALSE(WinLibrary::registerVirtualModule("", AnswerSymbols, 2));
   EXPECT_FALSE(WinLibrary::registerVirtualModule(nullptr, AnswerSymbols, 2));
}

TEST(WinLibrary, SystemGLLibraryHasTheLayersWGLFunctions)
{
   HMODULE gl = LoadLibraryA("opengl32");
   ASSERT_NE(gl, nullptr);
   EXPECT_NE(GetProcAddress(gl, "glBegin"), nullptr);
   // The Linux GL library exports no wgl names itself, so these addresses have to come from the
   // layer.
   for (const char* name : {"wglCreateContext", "wglDeleteContext", "wglMakeCurrent", "wglGetProcAddress",
                            "wglGetCurrentContext", "wglGetCurrentDC", "wglCopyContext", "wglShareLists",
                            "wglDescribeLayerPlane", "wglChoosePixelFormat", "wglDescribePixelFormat",
                            "wglGetPixelFormat", "wglSetPixelFormat", "wglSwapBuffers"})
      EXPECT_NE(GetProcAddress(gl, name), nullptr) << name;
   EXPECT_EQ(GetProcAddress(gl, "wd3dCreateContext"), nullptr);
   HMODULE glu = LoadLibraryA("glu32.dll");
   ASSERT_NE(glu, nullptr);
   EXPECT_NE(GetProcAddress(glu, "gluBuild2DMipmaps"), nullptr);
   EXPECT_EQ(FreeLibrary(glu), TRUE);
   EXPECT_EQ(FreeLibrary(gl), TRUE);
}

TEST(WinLibrary, ProgramsOwnLibraryComesFromBesideTheProgramAndStaysApart)
{
   HMODULE durnix = LoadLibraryA("durnix.dll");
   ASSERT_NE(durnix, nullptr);
   EXPECT_NE(GetProcAddress(durnix, "wd3dCreateContext"), nullptr);
   // The layer's WGL functions are added to the system GL library, not to the program's own.
   EXPECT_EQ(GetProcAddress(durnix, "wglCreateContext"), nullptr);
   // Both libraries are held open together, since one could take over the other's names only while
   // both are loaded.
   HMODULE gl = LoadLibraryA("opengl32");
   ASSERT_NE(gl, nullptr);
   EXPECT_NE(gl, durnix);
   // Loaded with its names kept to itself, its GL functions are not the system library's.
   EXPECT_NE(GetProcAddress(durnix, "glGetString"), nullptr);
   EXPECT_NE(GetProcAddress(durnix, "glGetString"), GetProcAddress(gl, "glGetString"));
   FreeLibrary(gl);
   FreeLibrary(durnix);
}

TEST(WinGL, WGLFunctionsRefuseMissingDeviceContexts)
{
   HMODULE gl = LoadLibraryA("opengl32");
   ASSERT_NE(gl, nullptr);
   // The casts are unchecked, so each signature here has to match the layer's function by hand.
   auto createContext = reinterpret_cast<HGLRC (*)(HDC)>(GetProcAddress(gl, "wglCreateContext"));
   auto swapBuffers = reinterpret_cast<BOOL (*)(HDC)>(GetProcAddress(gl, "wglSwapBuffers"));
   auto setPixelFormat =
      reinterpret_cast<BOOL (*)(HDC, int32_t, const PIXELFORMATDESCRIPTOR*)>(GetProcAddress(gl, "wglSetPixelFormat"));
   auto describePixelFormat = reinterpret_cast<int32_t (*)(HDC, int32_t, UINT, PIXELFORMATDESCRIPTOR*)>(
      GetProcAddress(gl, "wglDescribePixelFormat"));
   EXPECT_EQ(createContext(nullptr), nullptr);
   EXPECT_EQ(swapBuffers(nullptr), FALSE);
   EXPECT_EQ(setPixelFormat(nullptr, 1, nullptr), FALSE);
   // Starting from zeros, the size, depths and flag checked below can only have been filled in by
   // the calls.
   PIXELFORMATDESCRIPTOR descriptor = {};
   // Without a device context, format 2 is refused with 0, while format 1 is still described and
   // returns 1.
   EXPECT_EQ(describePixelFormat(nullptr, 2, sizeof(descriptor), &descriptor), 0);
   EXPECT_EQ(describePixelFormat(nullptr, 1, sizeof(descriptor), &descriptor), 1);
   EXPECT_EQ(descriptor.nSize, sizeof(PIXELFORMATDESCRIPTOR));
   EXPECT_EQ(descriptor.cColorBits, 32);
   EXPECT_EQ(descriptor.cDepthBits, 24);
   EXPECT_EQ(descriptor.dwFlags & PFD_DOUBLEBUFFER, PFD_DOUBLEBUFFER);
   FreeLibrary(gl);
}
