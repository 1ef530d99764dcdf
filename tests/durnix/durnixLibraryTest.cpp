// Drives the library's context, frame protocol, pixel formats, strings, matrices and textures
// against the recording host.
#include "durnixFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
// Creates two contexts in one test. The trace is cleared in between, so each count covers a single
// creation. The capabilities must be changed before create(), because the behaviour flags are
// chosen there.
TEST_F(DurnixLibraryTest, DeviceCreationFlagsFollowHardwareTransform)
{
   create();
   EXPECT_EQ(countTrace("CreateDevice(0, 1, 0x84, 640x480, windowed 1, back buffers 2, depth 75)"), 1u);
   gl().wd3dDeleteContext(nullptr);
   traceLines.clear();
   testHost.caps.DevCaps = 0;
   create();
   // The prefix ends after the flags, because the first creation has already checked size, depth
   // and buffer count.
   EXPECT_EQ(countTrace("CreateDevice(0, 1, 0x24,"), 1u);
   // Without hardware transform four pre-transformed buffers follow the four dynamic ones.
   EXPECT_EQ(countTrace("CreateVertexBuffer("), 8u);
   // Exactly one of the eight buffers has this size, usage and format, so a change to the buffer
   // layout shows up here even when the total stays eight.
   EXPECT_EQ(countTrace("CreateVertexBuffer(786432, 0x208, 0x2d2, 0)"), 1u);
}

// The client area alone decides between windowed and full screen. SetUp leaves 640 x 480, which
// gives "windowed 1", so the larger rectangle has to be in place before create().
TEST_F(DurnixLibraryTest, WindowAsLargeAsTheScreenIsFullScreen)
{
   window.clientRect = {0, 0, 1024, 768};
   create();
   EXPECT_EQ(countTrace("CreateDevice(0, 1, 0x84, 1024x768, windowed 0"), 1u);
   // The library hands back the same device context pointer that it was given at creation.
   EXPECT_EQ(gl().wd3dGetCurrentDC(), &dc);
}

// Counts of exactly one also catch a state that is set twice during creation. The checks do not
// fix the order of these calls, except that BeginScene comes last.
TEST_F(DurnixLibraryTest, DefaultDeviceStateAndFirstScene)
{
   create();
   EXPECT_EQ(countTrace("SetRenderState(139, 0x32323219)"), 1u);   // D3DRS_AMBIENT
   EXPECT_EQ(countTrace("SetRenderState(137, 0x0)"), 1u);          // D3DRS_LIGHTING off
   EXPECT_EQ(countTrace("SetRenderState(147, 0x1)"), 1u);          // ambient from the vertex colour
   EXPECT_EQ(countTrace("SetTextureStageState(1, 11, 0x1)"), 1u);
   EXPECT_EQ(countTrace("SetMaterial()"), 1u);
   // Both texture stages are present here. With a single stage the same creation records 10
   // blocks, as the next test shows.
   EXPECT_EQ(countTrace("BeginStateBlock()"), 21u);
   // Creation leaves a scene open, so a caller can draw at once without a glFinish first.
   EXPECT_EQ(traceLines.back(), "BeginScene()");
   EXPECT_NE(debugText.find("Wrapper: Multitexturing enabled\n"), std::string::npos);
}

// Lowers three capabilities before creation and checks that each one has its own effect: the stage
// count, the texture size and the lights.
TEST_F(DurnixLibraryTest, OneTextureStageGivesNoStageOneBlocksAndTheShortExtensions)
{
   testHost.caps.MaxSimultaneousTextures = 1;
   testHost.caps.MaxTextureWidth = 256;
   testHost.caps.VertexProcessingCaps = 0;
   create();
   EXPECT_EQ(countTrace("BeginStateBlock()"), 10u);
   EXPECT_EQ(countTrace("SetTextureStageState(1, 11,"), 0u);
   // With one stage both multitexture names and the combine extension drop out. The order of the
   // two remaining names is part of the comparison.
   EXPECT_STREQ(reinterpret_cast<const char*>(gl().glGetString(GL_EXTENSIONS)), "GL_EXT_compiled_vertex_array GL_EXT_fog_coord");
   // The whole debug text is compared, so an extra message or a different order of messages fails
   // as well.
   EXPECT_EQ(debugText, "Wrapper: Subsampling textures to 256 x 256\n"
                        "Wrapper: Multitexturing not available with this driver\n"
                        "Wrapper: Directional lights disabled\n");
   EXPECT_EQ(integer(GL_MAX_TEXTURE_UNITS_ARB), 1);
   // The reported limit stays 2048 although the device takes only 256. Larger images are accepted
   // and shrunk at upload, for example 512 x 128 to 256 x 64.
   EXPECT_EQ(integer(GL_MAX_TEXTURE_SIZE), 2048);
}

TEST_F(DurnixLibraryTest, Strings)
{
   create();
   // glGetString returns unsigned characters, so the pointer is cast and copied into a string to
   // be compared by content and not by address.
   auto text = [&](GLenum name) { return std::string(reinterpret_cast<const char*>(gl().glGetString(name))); };
   EXPECT_EQ(text(GL_VENDOR), "Microsoft Corp.");
   EXPECT_EQ(text(GL_RENDERER), "Direct3D");
   EXPECT_EQ(text(GL_VERSION), "1.1");
   EXPECT_EQ(text(GL_EXTENSIONS), "GL_ARB_multitexture GL_EXT_compiled_vertex_array GL_SGIS_multitexture GL_EXT_fog_coord "
                                  "GL_EXT_texture_env_combine");
   // An unknown name gives an empty string and not null, so a caller may read the result without a
   // check.
   EXPECT_EQ(text(0x1234), "");
   // The message is 39 characters long with its line break. Only the tail is compared, because
   // creation has already written messages of its own.
   EXPECT_EQ(debugText.substr(debugText.size() - 39), "Wrapper: Unimplemented GetString query\n");
   // The unknown name is reported in the debugger output alone and raises no GL error.
   EXPECT_EQ(gl().glGetError(), GL_NO_ERROR);
}

// No context is created here: the pixel format functions work from the desktop depth of the host
// alone.
TEST_F(DurnixLibraryTest, PixelFormatFollowsTheDesktopDepth)
{
   struct Case
   {
      S32 depth, result;
      U8 red, redShift, green, greenShift, blue, depthBits;
   };
   // 16 bits split into 5, 6 and 5 with red on top. 24 and 32 bits share one layout with 32 depth
   // bits, and 8 bits has no format, so the result is 0.
   const Case cases[] = {
      {16, 1, 5, 11, 6, 5, 5, 16},
      {24, 1, 8, 16, 8, 8, 8, 32},
      {32, 1, 8, 16, 8, 8, 8, 32},
      {8, 0, 0, 0, 0, 0, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.depth);
      testHost.desktopBitsPerPixel = c.depth;
      // Zeroed anew for each case, so that a field left unwritten cannot pass with a value from
      // the case before.
      PIXELFORMATDESCRIPTOR descriptor = {};
      EXPECT_EQ(gl().wglDescribePixelFormat(&dc, 1, sizeof(descriptor), &descriptor), c.result);
      if (!c.result)
      {
         // A refused depth leaves the descriptor untouched: nSize still holds the zero from its
         // initialiser.
         EXPECT_EQ(descriptor.nSize, 0);
         continue;
      }
      EXPECT_EQ(descriptor.nSize, 40);
      EXPECT_EQ(descriptor.nVersion, 1);
      EXPECT_EQ(descriptor.dwFlags, 0x1025u);
      EXPECT_EQ(descriptor.iPixelType, PFD_TYPE_RGBA);
      // The colour depth is the desktop's own and not the sum of the channels. At 32 bits the
      // channels add up to 24 and alpha is still reported as 0.
      EXPECT_EQ(descriptor.cColorBits, c.depth);
      EXPECT_EQ(descriptor.cRedBits, c.red);
      EXPECT_EQ(descriptor.cRedShift, c.redShift);
      EXPECT_EQ(descriptor.cGreenBits, c.green);
      EXPECT_EQ(descriptor.cGreenShift, c.greenShift);
      EXPECT_EQ(descriptor.cBlueBits, c.blue);
      EXPECT_EQ(descriptor.cBlueShift, 0);
      EXPECT_EQ(descriptor.cAlphaBits, 0);
      EXPECT_EQ(descriptor.cDepthBits, c.depthBits);
      EXPECT_EQ(descriptor.cStencilBits, 0);
   }
   // The loop leaves the desktop at 8 bits, so these three calls answer 1 even at a depth that
   // wglDescribePixelFormat refuses. There is one format, and its number is 1.
   EXPECT_EQ(gl().wglChoosePixelFormat(&dc, nullptr), 1);
   EXPECT_EQ(gl().wglGetPixelFormat(&dc), 1);
   EXPECT_EQ(gl().wglSetPixelFormat(&dc, 1, nullptr), 1);
}

// The frame protocol is a swap that ends and presents the frame, then a glFinish that opens the
// next scene. Creation has already opened the first one.
TEST_F(DurnixLibraryTest, SwapPresentsIntoTheWindowAndGlFinishBeginsTheNextScene)
{
   create();
   // wglSwapBuffers returns 0 when the frame was presented and 1 while the device is lost, the
   // reverse of the usual Windows convention.
   EXPECT_EQ(gl().wglSwapBuffers(&dc), 0);
   EXPECT_EQ(window.presentCount, 1u);
   EXPECT_EQ(frame[0], 0u);   // the cleared back buffer reached the window
   traceLines.clear();
   gl().glFinish();
   // The trace was cleared after the swap, so this shows that glFinish makes one device call and
   // nothing more.
   EXPECT_EQ(traceLines, std::vector<std::string>{"BeginScene()"});
   gl().glFinish();   // a scene already open is not begun twice
   EXPECT_EQ(traceLines.size(), 1u);
}

// Walks through both stages of a loss. At first the device cannot be reset and each call must only
// report failure; then the host allows a reset, and wd3dCopyContext carries it out.
TEST_F(DurnixLibraryTest, LostDeviceUntilItCanBeReset)
{
   create();
   testHost.cooperativeLevel = D3DERR_DEVICELOST;
   // Asked twice, because a program goes on swapping while the device is lost. The answer must
   // stay 1 and nothing may be presented.
   EXPECT_EQ(gl().wglSwapBuffers(&dc), 1);
   EXPECT_EQ(gl().wglSwapBuffers(&dc), 1);
   EXPECT_EQ(window.presentCount, 0u);
   traceLines.clear();
   gl().glFinish();   // no scene begins on a lost device
   EXPECT_EQ(countTrace("BeginScene()"), 0u);
   // wd3dCopyContext serves as the recovery call and works with null contexts: 1 means the device
   // is still lost, 0 means it was reset.
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 1);
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 1);
   // As long as the host reports the device as lost, the library does not even try a reset.
   EXPECT_EQ(countTrace("Reset("), 0u);

   testHost.cooperativeLevel = D3DERR_DEVICENOTRESET;
   // Cleared so that the four buffers counted below are those made again after the reset, not
   // those of the creation.
   traceLines.clear();
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 0);
   EXPECT_EQ(countTrace("Reset(640x480)"), 1u);
   EXPECT_EQ(countTrace("CreateVertexBuffer("), 4u);
   // The reset does not stand in for the start of a frame here: glFinish is called first, as in a
   // normal frame, and then the swap presents again.
   gl().glFinish();
   EXPECT_EQ(gl().wglSwapBuffers(&dc), 0);
   EXPECT_EQ(window.presentCount, 1u);
}

// A reset that fails must not count as a recovery. The device stays lost, and a later call may try
// again and succeed.
TEST_F(DurnixLibraryTest, FailedResetKeepsTheDeviceLost)
{
   create();
   testHost.cooperativeLevel = D3DERR_DEVICENOTRESET;
   testHost.failReset = true;
   EXPECT_EQ(gl().wglSwapBuffers(&dc), 1);
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 1);
   testHost.failReset = false;
   EXPECT_EQ(gl().wd3dCopyContext(nullptr, nullptr, 0), 0);
}

// Each failure is switched off before the next is switched on, so every attempt gets past the
// earlier obstacle. After the later failures the host must count no live objects, or something
// made on the way has leaked.
TEST_F(DurnixLibraryTest, CreationFailuresReleaseWhatWasMade)
{
   testHost.refuseDirect3D = true;
   EXPECT_EQ(gl().wd3dCreateContext(&dc), nullptr);
   testHost.refuseDirect3D = false;
   testHost.failAdapterCaps = true;
   EXPECT_EQ(gl().wd3dCreateContext(&dc), nullptr);
   EXPECT_EQ(testHost.liveObjects, 0);
   testHost.failAdapterCaps = false;
   testHost.failCreateDevice = true;
   EXPECT_EQ(gl().wd3dCreateContext(&dc), nullptr);
   EXPECT_EQ(testHost.liveObjects, 0);
   testHost.failCreateDevice = false;
   testHost.failDeviceCaps = true;
   EXPECT_EQ(gl().wd3dCreateContext(&dc), nullptr);
   EXPECT_EQ(testHost.liveObjects, 0);
   testHost.failDeviceCaps = false;
   // With hardware transform four vertex buffers are needed. A budget of three fails on the last
   // one, so the three already made must be released together with the device.
   testHost.vertexBufferBudget = 3;
   EXPECT_EQ(gl().wd3dCreateContext(&dc), nullptr);
   EXPECT_EQ(testHost.liveObjects, 0);
}

TEST_F(DurnixLibraryTest, SecondCreationReleasesTheFirstDevice)
{
   create();
   // Taken as a measured value and not a fixed number, so the test does not depend on how many
   // objects a context needs.
   const S32 oneContext = testHost.liveObjects;
   // Ensures that the count is not trivially small, since the equality below would prove little if
   // the host counted next to nothing.
   EXPECT_GT(oneContext, 2);
   create();
   EXPECT_EQ(testHost.liveObjects, oneContext);
   // Deletes explicitly, so the zero is checked here with the return value and not only in
   // TearDown.
   EXPECT_EQ(gl().wd3dDeleteContext(nullptr), 1);
   EXPECT_EQ(testHost.liveObjects, 0);
   EXPECT_EQ(gl().wd3dDeleteContext(nullptr), 1);   // deleting without a context is harmless
}

TEST_F(DurnixLibraryTest, ContextFunctionsAndStubs)
{
   create();
   EXPECT_EQ(gl().wd3dMakeCurrent(nullptr, nullptr), 1);
   // The handle is the fixed value 1, a mark that a context exists and not an address to read
   // from. Making null current just before does not take it away.
   EXPECT_EQ(gl().wd3dGetCurrentContext(), reinterpret_cast<HGLRC>(1));
   debugText.clear();
   EXPECT_EQ(gl().wd3dShareLists(nullptr, nullptr), 0);
   EXPECT_EQ(gl().wd3dDescribeLayerPlane(nullptr, 1, 0, 0, nullptr), 0);
   EXPECT_EQ(gl().wd3dUseFontBitmapsA(nullptr, 0, 0, 0), 0);
   EXPECT_EQ(gl().wglGetDefaultProcAddress("glVertex3f"), nullptr);
   gl().glFogCoordfEXT(0.5f);
   // The text shows the order of the calls. The exports named wd3d write the wgl name, so the
   // message is not always the name that was bound.
   EXPECT_EQ(debugText, "wglShareLists\nwglDescribeLayerPlane\nwglUseFontBitmapsA\nwglGetDefaultProcAddress\nglFogCoordfEXT\n");
}

namespace
{
// One row for each entry of the stub list. The two names are kept apart because the one looked up
// in the library can differ from the one written, as with wd3dUseFontOutlinesW and
// wglUseFontOutlinesW.
struct StubCall
{
   const char* exportedName;
   const char* writtenName;
   // Binds the export by name and calls it with every argument zero; false when it is missing
   // or returns something other than 0.
   bool (*call)(void* library);
};

// Calls a bound function of the given type with every argument zero.
template <class Function>
struct ZeroCall;

// Takes a function pointer type apart to get at its parameter list, so one template can call stubs
// of any signature.
template <class Result, class... Arguments>
struct ZeroCall<Result (*)(Arguments...)>
{
   // Receives the raw symbol and casts it back to its declared type. A null symbol gives false, so
   // a missing export is reported by name and does not crash the run.
   static bool call(void* symbol)
   {
      auto function = reinterpret_cast<Result (*)(Arguments...)>(symbol);
      if (!function)
         return false;
      // A void result cannot be compared, so having made the call counts as success. The test is
      // made at compile time to keep the comparison out of the void case.
      if constexpr (std::is_void_v<Result>)
      {
         // Arguments()... makes a zero value of each parameter type: null for pointers, 0 for
         // numbers.
         function(Arguments()...);
         return true;
      }
      else
         return function(Arguments()...) == Result();
   }
};

// The list file is expanded once with STUB defined as a table row. The type comes from the GL
// declaration through decltype, which does not use the function itself, so the test need not link
// against it. The lambda captures nothing and can therefore be stored as a plain function pointer.
const StubCall stubCalls[] = {
#define STUB(returnType, name, writtenName, parameters) \
   {#name, #writtenName, [](void* library) { return ZeroCall<decltype(&::name)>::call(dlsym(library, #name)); }},
#include "durnix/unimplementedEntries.def"
#undef STUB
};
} // namespace

TEST_F(DurnixLibraryTest, EveryEntryPointWithoutABodyWritesItsOwnName)
{
   create();
   // Guards the length of the list: an entry that gets lost would otherwise just no longer be
   // tested. When a stub gains a body or a new one is added, this number has to follow.
   EXPECT_EQ(std::size(stubCalls), 259u);
   for (const StubCall& stub : stubCalls)
   {
      // Cleared for each stub, so the comparison sees the text of this one call and also catches a
      // stub that writes more than its name.
      debugText.clear();
      EXPECT_TRUE(stub.call(gl().library)) << stub.exportedName;
      EXPECT_EQ(debugText, std::string(stub.writtenName) + "\n") << stub.exportedName;
   }
   // A few of the family by the names a caller binds.
   const char* const boundNames[][2] = {{"glNormal3f", "glNormal3f"}, {"glRasterPos2i", "glRasterPos2i"},
                                        {"glVertex4sv", "glVertex4sv"}, {"glIsTexture", "glIsTexture"},
                                        {"wd3dUseFontOutlinesW", "wglUseFontOutlinesW"}, {"glFlush", "glFlush"}};
   for (const auto& bound : boundNames)
   {
      EXPECT_NE(dlsym(gl().library, bound[0]), nullptr) << bound[0];
      // Both names must match in the same row. The pairs are spelled out here independently of the
      // list file, so a wrong name there cannot confirm itself.
      bool listed = std::any_of(std::begin(stubCalls), std::end(stubCalls),
                                [&](const StubCall& stub) { return std::string(stub.exportedName) == bound[0] &&
                                                                   std::string(stub.writtenName) == bound[1]; });
      EXPECT_TRUE(listed) << bound[0];
   }
}

// Looks up the extension functions by name, then checks that an unknown name gives null and a
// message.
TEST_F(DurnixLibraryTest, ProcAddressAnswersTheExtensionNames)
{
   create();
   const char* const names[] = {"glMTexCoord2fSGIS", "glSelectTextureSGIS", "glActiveTextureARB", "glClientActiveTextureARB",
                                "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB", "glLockArraysEXT", "glUnlockArraysEXT",
                                "glFogCoordfEXT", "glFogCoordPointerEXT", "glColorTableEXT", "glAvailableVertexBufferEXT",
                                "glAllocateVertexBufferEXT", "glLockVertexBufferEXT", "glUnlockVertexBufferEXT",
                                "glSetVertexBufferEXT", "glOffsetVertexBufferEXT", "glFillVertexBufferEXT",
                                "glFreeVertexBufferEXT"};
   for (const char* name : names)
      EXPECT_NE(gl().wd3dGetProcAddress(name), nullptr) << name;
   // Compared as plain addresses because the two function types differ. The lookup must return the
   // very export that dlsym finds.
   EXPECT_EQ(reinterpret_cast<void*>(gl().wd3dGetProcAddress("glActiveTextureARB")), reinterpret_cast<void*>(gl().glActiveTextureARB));
   debugText.clear();
   // The lookup is case-sensitive: the same name in lower case is unknown.
   EXPECT_EQ(gl().wd3dGetProcAddress("glactivetexturearb"), nullptr);
   EXPECT_EQ(debugText, "Wrapper: Unimplemented function glactivetexturearb\n");
   EXPECT_EQ(gl().glAvailableVertexBufferEXT(), 1);
   // An allocation yields no buffer and returns 0, and the available count reads 1 both before and
   // after it.
   EXPECT_EQ(gl().glAllocateVertexBufferEXT(100, 0x8703, 1), 0);
   EXPECT_EQ(gl().glAvailableVertexBufferEXT(), 1);
}

TEST_F(DurnixLibraryTest, VertexBufferExtensionIsNotAdvertisedWhileItHoldsNoBuffers)
{
   create();
   // The functions are found by name, but a lock gives no memory to fill ...
   using LockFunction = void* (*)(GLint, GLsizei);
   // wd3dGetProcAddress returns a general function type, so the caller has to cast to the real
   // signature before the call.
   auto lock = reinterpret_cast<LockFunction>(gl().wd3dGetProcAddress("glLockVertexBufferEXT"));
   ASSERT_NE(lock, nullptr);
   EXPECT_EQ(lock(0, 0), nullptr);
   // ... so the extension string does not offer the extension, and callers keep to vertex arrays.
   const std::string extensions = reinterpret_cast<const char*>(gl().glGetString(GL_EXTENSIONS));
   EXPECT_EQ(extensions.find("GL_EXT_vertex_buffer"), std::string::npos) << extensions;
   EXPECT_NE(extensions.find("GL_ARB_multitexture"), std::string::npos) << extensions;
}

TEST_F(DurnixLibraryTest, OrthoMatrixKeepsTheDepthRangeAndReadsBackUnshifted)
{
   create();
   gl().glMatrixMode(GL_PROJECTION);
   gl().glLoadIdentity();
   // Bottom is 480 and top is 0, so y runs downwards: m[5] = 2 / (0 - 480) and m[13] = -(0 + 480)
   // / (0 - 480) = 1. The matrix is stored by columns, with the translation in elements 12 to 14.
   gl().glOrtho(0, 640, 480, 0, -1, 1);
   // GL reads back the volume it was given; the half-pixel shift of 2D drawing is the device's
   // alone and is made when drawing, from the viewport in force then.
   std::vector<F32> m = matrix(GL_PROJECTION_MATRIX);
   EXPECT_FLOAT_EQ(m[0], 2.0f / 640);
   EXPECT_FLOAT_EQ(m[12], -1.0f);
   EXPECT_FLOAT_EQ(m[5], 2.0f / -480);
   EXPECT_FLOAT_EQ(m[13], 1.0f);
   // Eye depth +1 (near -1) maps to 0 and -1 (far 1) to 1: the whole range stays visible.
   EXPECT_FLOAT_EQ(m[10], -0.5f);
   EXPECT_FLOAT_EQ(m[14], 0.5f);
   EXPECT_FLOAT_EQ(m[15], 1.0f);
   EXPECT_FLOAT_EQ(m[10] * 1 + m[14], 0.0f);
   EXPECT_FLOAT_EQ(m[10] * -1 + m[14], 1.0f);

   // glOrtho multiplies onto the current matrix, so without this reset the second volume would be
   // combined with the first.
   gl().glLoadIdentity();
   gl().glOrtho(0, 640, 0, 480, 1, 100);
   m = matrix(GL_PROJECTION_MATRIX);
   EXPECT_FLOAT_EQ(m[12], -1.0f);
   EXPECT_FLOAT_EQ(m[13], -1.0f);
   // With near 1 and far 100, m[10] and m[14] are both -1/99. Depth -1 gives 1/99 - 1/99 = 0 and
   // depth -100 gives 100/99 - 1/99 = 1.
   EXPECT_FLOAT_EQ(m[10] * -1 + m[14], 0.0f);
   EXPECT_FLOAT_EQ(m[10] * -100 + m[14], 1.0f);

   debugText.clear();
   // Left equals right, which would divide by zero. The call writes a message and leaves the
   // current matrix exactly as it was.
   gl().glOrtho(0, 0, 0, 480, -1, 1);
   EXPECT_EQ(debugText, "Wrapper: glOrtho with an empty volume\n");
   EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), m);
}

TEST_F(DurnixLibraryTest, FrustumMapsNearToZeroAndFarToW)
{
   create();
   gl().glMatrixMode(GL_PROJECTION);
   gl().glLoadIdentity();
   // With near 1 and far 10, m[10] and m[14] are both -10/9. At z = -1 they cancel to 0, and at z
   // = -10 the sum is 100/9 - 10/9 = 10, which equals w there.
   gl().glFrustum(-1, 1, -1, 1, 1, 10);
   const std::vector<F32> m = matrix(GL_PROJECTION_MATRIX);
   EXPECT_FLOAT_EQ(m[0], 1.0f);
   EXPECT_FLOAT_EQ(m[5], 1.0f);
   EXPECT_FLOAT_EQ(m[11], -1.0f);
   // z_clip = m[10] z + m[14], w = -z: at z = -1 depth 0, at z = -10 depth w.
   EXPECT_NEAR(m[10] * -1 + m[14], 0.0f, 1e-6);
   EXPECT_NEAR(m[10] * -10 + m[14], 10.0f, 1e-5);
}

TEST_F(DurnixLibraryTest, LoadMatrixConvertsTheProjectionDepth)
{
   create();
   const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   gl().glMatrixMode(GL_PROJECTION);
   gl().glLoadMatrixf(identity);
   std::vector<F32> m = matrix(GL_PROJECTION_MATRIX);
   // Elements 2, 6, 10 and 14 are the depth row. GL depth runs from -w to w and the device's from
   // 0 to w, so the row becomes (z + w) / 2, which for the identity is 0, 0, 0.5, 0.5.
   EXPECT_EQ((std::vector<F32>{m[2], m[6], m[10], m[14]}), (std::vector<F32>{0, 0, 0.5f, 0.5f}));
   gl().glMatrixMode(GL_MODELVIEW);
   gl().glLoadMatrixf(identity);
   // Only the projection is converted. A modelview matrix must read back exactly as loaded.
   EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), std::vector<F32>(identity, identity + 16));
   GLdouble widened[16];
   gl().glGetDoublev(GL_PROJECTION_MATRIX, widened);
   // 0.5 is exact in both float and double, so the widened value can be compared without a
   // tolerance.
   EXPECT_DOUBLE_EQ(widened[10], 0.5);
}

TEST_F(DurnixLibraryTest, RotationsAboutAnyAxis)
{
   create();
   gl().glMatrixMode(GL_MODELVIEW);
   struct Case
   {
      F32 angle, x, y, z;
      F32 m1, m4;   // elements 12 and 21
      F32 m0;       // element 11
   };
   // The axis need not have unit length: 0, 0, 5 turns like 0, 0, 1, and a negated axis turns the
   // other way. For the diagonal, x and y are each 0.707 after scaling, so m[1] = 0.5 * (1 - cos
   // 180) = 1 and m[0] = 0.5 * 2 - 1 = 0.
   const Case cases[] = {
      {90, 0, 0, 1, 1, -1, 0},
      {90, 0, 0, -1, -1, 1, 0},
      {90, 0, 0, 5, 1, -1, 0},
      {180, 1, 1, 0, 1, 1, 0},    // a half turn about the diagonal swaps x and y
      {90, 1, 0, 0, 0, 0, 1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.angle << " about " << c.x << " " << c.y << " " << c.z);
      // Each case starts from the identity, since glRotatef multiplies onto the matrix left by the
      // case before.
      gl().glLoadIdentity();
      gl().glRotatef(c.angle, c.x, c.y, c.z);
      const std::vector<F32> m = matrix(GL_MODELVIEW_MATRIX);
      EXPECT_NEAR(m[1], c.m1, 1e-6);
      EXPECT_NEAR(m[4], c.m4, 1e-6);
      EXPECT_NEAR(m[0], c.m0, 1e-6);
      EXPECT_NEAR(m[15], 1, 1e-6);
   }
   gl().glLoadIdentity();
   // An axis of length zero cannot be scaled to unit length. The matrix stays the identity, and
   // the comparisons below are exact for that reason.
   gl().glRotatef(90, 0, 0, 0);   // no axis: no rotation
   const std::vector<F32> m = matrix(GL_MODELVIEW_MATRIX);
   EXPECT_EQ(m[0], 1.0f);
   EXPECT_EQ(m[1], 0.0f);
}

TEST_F(DurnixLibraryTest, ProductsFollowGLOrder)
{
   create();
   gl().glMatrixMode(GL_MODELVIEW);
   gl().glLoadIdentity();
   gl().glTranslatef(10, 0, 0);
   gl().glScalef(2, 2, 2);
   // GL: current x T x S, so a point is scaled first and then moved: x' = 2x + 10.
   const std::vector<F32> m = matrix(GL_MODELVIEW_MATRIX);
   EXPECT_FLOAT_EQ(m[0], 2);
   EXPECT_FLOAT_EQ(m[12], 10);
   const GLfloat shift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1};
   gl().glMultMatrixf(shift);
   // The shift of 5 is applied before the scale of 2 already in the matrix, so it reads back as
   // 10. The opposite order would leave 5.
   EXPECT_FLOAT_EQ(matrix(GL_MODELVIEW_MATRIX)[13], 10);
}

TEST_F(DurnixLibraryTest, StackDepthsPushAndPop)
{
   create();
   gl().glMatrixMode(GL_MODELVIEW);
   gl().glLoadIdentity();
   // The depth counts the current matrix too, so a stack with nothing pushed reports 1.
   EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
   gl().glPushMatrix();
   EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 2);
   // Each matrix mode has its own stack: a push in modelview leaves the projection depth alone.
   EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
   gl().glTranslatef(3, 4, 5);
   gl().glPopMatrix();
   EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
   EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX)[12], 0.0f);

   // An empty stack refuses the pop and keeps the matrix.
   gl().glTranslatef(3, 4, 5);
   debugText.clear();
   gl().glPopMatrix();
   EXPECT_EQ(debugText, "Wrapper: glPopMatrix on an empty stack\n");
   EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX)[12], 3.0f);
   EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);

   // These two pushes are left without pops, to give the next context something it must not
   // inherit.
   gl().glMatrixMode(GL_PROJECTION);
   gl().glPushMatrix();
   gl().glPushMatrix();
   EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 3);
   // A new context starts with empty stacks.
   gl().wd3dDeleteContext(nullptr);
   create();
   EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
   EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
}

TEST_F(DurnixLibraryTest, TextureMatrixIsKeptAsGLBuiltIt)
{
   create();
   gl().glMatrixMode(GL_TEXTURE);
   gl().glLoadIdentity();
   gl().glTranslatef(0.25f, 0.5f, 0);
   std::vector<F32> m = matrix(GL_TEXTURE_MATRIX);
   EXPECT_FLOAT_EQ(m[12], 0.25f);
   EXPECT_FLOAT_EQ(m[13], 0.5f);
   gl().glPushMatrix();
   // The texture mode has a stack of its own as well. The pop below must bring back the
   // translation that glLoadIdentity replaced.
   EXPECT_EQ(integer(GL_TEXTURE_STACK_DEPTH), 2);
   gl().glLoadIdentity();
   EXPECT_FLOAT_EQ(matrix(GL_TEXTURE_MATRIX)[12], 0.0f);
   gl().glPopMatrix();
   EXPECT_FLOAT_EQ(matrix(GL_TEXTURE_MATRIX)[12], 0.25f);
}

// Repeated reports would flood the output if a program asked on every frame. What was already
// reported is remembered per query function and name, and is forgotten with the context.
TEST_F(DurnixLibraryTest, UnknownQueriesWriteTheirMessagesOncePerName)
{
   create();
   GLfloat f[16];
   GLdouble d[16];
   GLint i;
   // Asked twice, as a query of every frame would be: each name is reported the first time.
   for (int round = 0; round < 2; round++)
   {
      gl().glGetFloatv(0x1234, f);
      // glGetDoublev does not answer the texture matrix, although glGetFloatv does, so a known GL
      // name serves as the unknown query here.
      gl().glGetDoublev(GL_TEXTURE_MATRIX, d);
      gl().glGetIntegerv(0x1234, &i);
   }
   gl().glGetIntegerv(0x1235, &i);
   // Starts at the first of these messages to skip what creation wrote, and runs to the end, so a
   // repeat from the second round would show. The two GetIntegerv lines belong to 0x1234 and
   // 0x1235.
   EXPECT_EQ(debugText.substr(debugText.find("Wrapper: Unimplemented GetFloatv")),
             "Wrapper: Unimplemented GetFloatv query\n"
             "Wrapper: Unimplemented GetDoublev query\n"
             "Wrapper: Unimplemented GetIntegerv query\n"
             "Wrapper: Unimplemented GetIntegerv query\n");
   EXPECT_EQ(integer(GL_MAX_LIGHTS), 8);
   // A new context reports them again.
   gl().wd3dDeleteContext(nullptr);
   create();
   debugText.clear();
   gl().glGetIntegerv(0x1234, &i);
   EXPECT_EQ(debugText, "Wrapper: Unimplemented GetIntegerv query\n");
}

TEST_F(DurnixLibraryTest, TheEnginesStateQueriesAreAnswered)
{
   create();
   debugText.clear();
   // Four values are preset to -1, so the comparison also shows how many a query writes: the
   // maximum viewport size fills two and leaves the rest at -1.
   auto integers = [&](GLenum name) {
      std::vector<GLint> values(4, -1);
      gl().glGetIntegerv(name, values.data());
      return values;
   };
   auto floats = [&](GLenum name) {
      std::vector<GLfloat> values(4, -1.0f);
      gl().glGetFloatv(name, values.data());
      return values;
   };
   // The window's client area is 640 x 480: the first viewport covers it and bounds any other.
   EXPECT_EQ(integers(GL_VIEWPORT), (std::vector<GLint>{0, 0, 640, 480}));
   gl().glViewport(10, 20, 300, 200);
   EXPECT_EQ(integers(GL_VIEWPORT), (std::vector<GLint>{10, 20, 300, 200}));
   // The limit comes from the 640 x 480 client area and does not follow the smaller viewport just
   // set.
   EXPECT_EQ(integers(GL_MAX_VIEWPORT_DIMS), (std::vector<GLint>{640, 480, -1, -1}));
   EXPECT_EQ(integers(GL_POLYGON_MODE), (std::vector<GLint>{GL_FILL, GL_FILL, -1, -1}));
   gl().glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
   EXPECT_EQ(integers(GL_POLYGON_MODE), (std::vector<GLint>{GL_LINE, GL_LINE, -1, -1}));
   // Lines are one pixel wide whatever was asked.
   gl().glLineWidth(3);
   EXPECT_EQ(floats(GL_LINE_WIDTH)[0], 1.0f);
   EXPECT_EQ(floats(GL_BLEND_COLOR_EXT), (std::vector<GLfloat>{0, 0, 0, 0}));
   // None of the queries above may fall through to the message for an unknown name.
   EXPECT_EQ(debugText, "");
}
} // namespace

namespace
{
struct TextureBindings
{
   decltype(&::glGenTextures) genTextures;
   decltype(&::glDeleteTextures) deleteTextures;
   decltype(&::glBindTexture) bindTexture;
   decltype(&::glTexImage2D) texImage2D;
   decltype(&::glTexSubImage2D) texSubImage2D;
   decltype(&::glTexParameteri) texParameteri;
};

// Looks the exports up by name in the loaded library. The initialisers go by position, so their
// order must match the members of TextureBindings.
TextureBindings textureFunctions(void* library)
{
   return {reinterpret_cast<decltype(&::glGenTextures)>(dlsym(library, "glGenTextures")),
           reinterpret_cast<decltype(&::glDeleteTextures)>(dlsym(library, "glDeleteTextures")),
           reinterpret_cast<decltype(&::glBindTexture)>(dlsym(library, "glBindTexture")),
           reinterpret_cast<decltype(&::glTexImage2D)>(dlsym(library, "glTexImage2D")),
           reinterpret_cast<decltype(&::glTexSubImage2D)>(dlsym(library, "glTexSubImage2D")),
           reinterpret_cast<decltype(&::glTexParameteri)>(dlsym(library, "glTexParameteri"))};
}

// Searches from the newest line backwards, so repeated uploads in one test need no clearing in
// between. The result is an empty string when no line matches.
std::string lastTraceStarting(const std::string& prefix)
{
   for (auto line = traceLines.rbegin(); line != traceLines.rend(); ++line)
      if (line->compare(0, prefix.size(), prefix) == 0)
         return *line;
   return "";
}
} // namespace

TEST_F(DurnixLibraryTest, TextureNamesAreHandedOutFromTheTopAndReturnedOnce)
{
   create();
   TextureBindings t = textureFunctions(gl().library);
   GLuint names[3] = {};
   t.genTextures(3, names);
   // Valid names end at 4095 and are handed out downwards.
   EXPECT_EQ(names[0], 4095u);
   EXPECT_EQ(names[1], 4094u);
   EXPECT_EQ(names[2], 4093u);
   t.deleteTextures(1, &names[1]);
   t.deleteTextures(1, &names[1]);   // a second delete does not free the name again
   GLuint next[2] = {};
   t.genTextures(2, next);
   // The freed 4094 is used again first, then the count goes on at 4092. Had the second delete
   // freed the name again, 4094 would come up twice.
   EXPECT_EQ(next[0], 4094u);
   EXPECT_EQ(next[1], 4092u);
   debugText.clear();
   // 4096 is the first name past the end. The larger one checks that names are treated and printed
   // as unsigned.
   t.bindTexture(GL_TEXTURE_2D, 4096);
   t.bindTexture(GL_TEXTURE_2D, 0xFFFFFFFFu);
   EXPECT_EQ(debugText, "Wrapper: Texture name out of range: 4096\nWrapper: Texture name out of range: 4294967295\n");
   const GLuint outside[] = {0, 4096, 70000};
   t.deleteTextures(3, outside);   // ignored, nothing freed
   GLuint after = 0;
   t.genTextures(1, &after);
   // Follows directly on 4092, so none of the three outside names was put back for use.
   EXPECT_EQ(after, 4091u);
}

TEST_F(DurnixLibraryTest, UploadSizeFollowsSubsamplingAndSquaring)
{
   struct Case
   {
      U32 maxTexture;
      bool squareOnly;
      GLsizei width, height;
      const char* created;
   };
   // Both sides shrink by the same factor until the longer one fits: 100 x 300 at a limit of 256
   // becomes 100 * 256 / 300 = 85 by 256, rounded down. An image that already fits keeps its size.
   // A device that takes only squares raises the shorter side, so 64 x 16 becomes 64 x 64.
   const Case cases[] = {
      {256, false, 512, 128, "CreateTexture(256, 64, 1, 0x0, 21, 1)"},
      {256, false, 100, 300, "CreateTexture(85, 256, 1, 0x0, 21, 1)"},
      {256, false, 200, 200, "CreateTexture(200, 200, 1, 0x0, 21, 1)"},
      {256, false, 400, 400, "CreateTexture(256, 256, 1, 0x0, 21, 1)"},
      {2048, true, 64, 16, "CreateTexture(64, 64, 1, 0x0, 21, 1)"},
      {2048, false, 512, 128, "CreateTexture(512, 128, 1, 0x0, 21, 1)"},
   };
   for (const Case& test : cases)
   {
      // Set before create(), and each case gets a context of its own, so that the device is
      // created with these limits.
      testHost.caps.MaxTextureWidth = testHost.caps.MaxTextureHeight = test.maxTexture;
      testHost.caps.TextureCaps = test.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0;
      create();
      TextureBindings t = textureFunctions(gl().library);
      GLuint name = 0;
      t.genTextures(1, &name);
      t.bindTexture(GL_TEXTURE_2D, name);
      std::vector<U8> pixels(size_t(test.width) * size_t(test.height) * 4, 0x80);
      t.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, test.width, test.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      EXPECT_EQ(lastTraceStarting("CreateTexture("), test.created) << test.width << " x " << test.height;
      gl().wd3dDeleteContext(nullptr);
   }
}

TEST_F(DurnixLibraryTest, UploadFormatsAndRefusals)
{
   create();
   TextureBindings t = textureFunctions(gl().library);
   GLuint name = 0;
   t.genTextures(1, &name);
   t.bindTexture(GL_TEXTURE_2D, name);
   // 64 bytes cover the largest read in this test, the 4 x 4 sub-image at four bytes per pixel.
   const U8 pixels[64] = {};
   // Pairs each GL internal format with the format number expected in the CreateTexture trace. A
   // sized name such as GL_RGB8 gives the same result as its unsized form.
   const std::pair<GLenum, U32> formats[] = {{GL_ALPHA, 28}, {GL_LUMINANCE, 50}, {GL_RGB, 22}, {GL_RGB8, 22},
                                             {GL_RGBA, 21}, {GL_RGBA8, 21}, {GL_RGB5, 23}, {GL_RGB5_A1, 25},
                                             {GL_RGBA4, 26}};
   for (auto [internalFormat, d3dFormat] : formats)
   {
      t.texImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      EXPECT_EQ(lastTraceStarting("CreateTexture("), "CreateTexture(2, 2, 1, 0x0, " + std::to_string(d3dFormat) + ", 1)")
         << std::hex << internalFormat;
   }
   traceLines.clear();
   debugText.clear();
   // The bare component count 4 is refused like the colour index format, each with a message. The
   // upload to level 1 is dropped silently, which is why only two messages are expected.
   t.texImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   t.texImage2D(GL_TEXTURE_2D, 0, GL_COLOR_INDEX8_EXT, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   t.texImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);   // only level 0 exists
   EXPECT_EQ(debugText, "Wrapper: Unimplemented internalformat\nWrapper: Unimplemented internalformat\n");
   EXPECT_EQ(countTrace("CreateTexture("), 0u);
   // A sub-image reaching past the texture writes only what lies inside it.
   t.texSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   EXPECT_EQ(countTrace("LockRect("), 1u);
   EXPECT_EQ(debugText.find("LoadSubSurface"), std::string::npos);
}

TEST_F(DurnixLibraryTest, FirstUploadRecordsTheSamplerStateBlockAndLaterOnesMarkItDirty)
{
   create();
   TextureBindings t = textureFunctions(gl().library);
   GLuint name = 0;
   t.genTextures(1, &name);
   t.bindTexture(GL_TEXTURE_2D, name);
   // Set before the upload, because the first upload is what records the sampler state. The S wrap
   // is changed and T is left alone, so the two show different values in the trace.
   t.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
   t.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
   t.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
   traceLines.clear();
   const U8 pixels[16] = {};
   t.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   // GL_CLAMP appears as value 3 in state 1, while the untouched T wrap in state 2 stays at 1.
   // GL_NEAREST gives 1 in state 5, and GL_LINEAR_MIPMAP_NEAREST splits into 2 in state 6 and 1 in
   // state 7. The texture is bound inside the block, so applying the block sets both.
   const std::vector<std::string> recorded = {"BeginStateBlock()",          "SetSamplerState(0, 1, 3)",
                                              "SetSamplerState(0, 2, 1)",   "SetSamplerState(0, 5, 1)",
                                              "SetSamplerState(0, 6, 2)",   "SetSamplerState(0, 7, 1)",
                                              "SetTexture(0, texture)",     "EndStateBlock()"};
   auto begin = std::find(traceLines.begin(), traceLines.end(), "BeginStateBlock()");
   ASSERT_NE(begin, traceLines.end());
   // The length is limited to what is left of the trace, so a recording that is too short fails
   // the comparison and does not read past the end.
   EXPECT_EQ(std::vector<std::string>(begin, begin + std::min<ptrdiff_t>(8, traceLines.end() - begin)), recorded);
   traceLines.clear();
   // The second upload makes a new device texture but starts no new recording during the call.
   t.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
   EXPECT_EQ(countTrace("BeginStateBlock()"), 0u);
   EXPECT_EQ(countTrace("CreateTexture("), 1u);
}
