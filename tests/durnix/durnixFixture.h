// The fixture of the library's tests: loads libdurnix.so as the program does (by path,
// RTLD_LOCAL), binds its exports by name and runs it against a host of our own that records the
// device trace and the debugger output.
#pragma once

#include "d3d9/softHost.h"
#include "durnix/glExports.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

extern SoftHost testHost;
extern std::vector<std::string> traceLines;
extern std::string debugText;

#define DURNIX_FUNCTIONS(X)                                                                                          \
   X(wd3dCreateContext) X(wd3dDeleteContext) X(wd3dMakeCurrent) X(wd3dGetCurrentContext) X(wd3dGetCurrentDC)         \
   X(wd3dGetProcAddress) X(wd3dCopyContext) X(wd3dShareLists) X(wd3dDescribeLayerPlane) X(wd3dUseFontBitmapsA)       \
   X(wglChoosePixelFormat) X(wglDescribePixelFormat) X(wglGetPixelFormat) X(wglSetPixelFormat) X(wglSwapBuffers)    \
   X(wglGetDefaultProcAddress) X(glFinish) X(glGetString) X(glGetError) X(glMatrixMode) X(glLoadIdentity)            \
   X(glLoadMatrixf) X(glMultMatrixf) X(glTranslatef) X(glScalef) X(glRotatef) X(glOrtho) X(glFrustum)              \
   X(glPushMatrix) X(glPopMatrix) X(glGetFloatv) X(glGetDoublev) X(glGetIntegerv) X(glActiveTextureARB)             \
   X(glAvailableVertexBufferEXT) X(glAllocateVertexBufferEXT) X(glFogCoordfEXT) X(glPolygonMode) X(glViewport)        \
   X(glLineWidth)

struct Durnix
{
#define DURNIX_MEMBER(name) decltype(&::name) name = nullptr;
   DURNIX_FUNCTIONS(DURNIX_MEMBER)
#undef DURNIX_MEMBER
   void* library = nullptr;
   std::vector<std::string> missing;
};

// The library, loaded once for the whole run.
Durnix& durnix();

// One export of the library by name, null when it has none.
template <class Function>
Function* durnixFunction(const char* name)
{
   return reinterpret_cast<Function*>(dlsym(durnix().library, name));
}
#define GL_FUNCTION(name) durnixFunction<decltype(::name)>(#name)

size_t countTrace(const std::string& prefix);
// What the host calls with each trace line and each piece of debugger output.
void recordTrace(void*, const char* line);
void recordDebug(void*, const char* text);

class DurnixLibraryTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      defaultSoftHost(testHost);
      testHost.trace = recordTrace;
      testHost.debugOutput = recordDebug;
      traceLines.clear();
      debugText.clear();
      window = SoftWindow{};
      window.clientRect = {0, 0, 640, 480};
      frame.assign(640 * 480, 0xDEADBEEF);
      window.frame = frame.data();
      window.frameWidth = 640;
      window.frameHeight = 480;
      dc.window = &window;
      ASSERT_NE(durnix().library, nullptr) << dlerror();
      ASSERT_TRUE(durnix().missing.empty()) << durnix().missing.front();
   }

   void TearDown() override
   {
      gl().wd3dDeleteContext(nullptr);
      EXPECT_EQ(testHost.liveObjects, 0);
   }

   Durnix& gl()
   {
      return durnix();
   }

   void create()
   {
      ASSERT_NE(gl().wd3dCreateContext(&dc), nullptr);
   }

   // The current matrix of a mode as GL reads it back.
   std::vector<F32> matrix(GLenum name)
   {
      std::vector<F32> values(16, -99.0f);
      gl().glGetFloatv(name, values.data());
      return values;
   }

   GLint integer(GLenum name)
   {
      GLint value = -1;
      gl().glGetIntegerv(name, &value);
      return value;
   }

   SoftWindow window;
   std::vector<U32> frame;
   SoftDC dc;
};
