// Extension detection from a recording library's extension text: flags, bound entries, the
// report, the script variables and whole-name matching.
#include <gtest/gtest.h>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "gl/glRecordingModule.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

namespace
{
// The recording library gives the same integer and the same float for whatever is queried, so the
// 4 and 8 set here turn up as the texture unit count and the maximum anisotropy.
class GLExtensions : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      unbindGLLibrary();
      // This must precede the registration in detect(): the module registered last answers the
      // context's procedure lookup, and that has to be the GL library with its missing names.
      GLRecording::registerModule("extensionsGLU", "wgl");
      GLRecording::setIntegerAnswer(4);
      GLRecording::setFloatAnswer(8.0f);
   }
   void TearDown() override { unbindGLLibrary(); }

   // Binds a library without the `missing` names that reports `extensions`, detects them and
   // returns what was printed.
   std::string detect(const char* extensions, std::initializer_list<const char*> missing = {})
   {
      GLRecording::registerModule("extensionsGL", "wgl", missing);
      // When a test calls detect() again, the libraries are already bound and this only returns
      // true. The new extension text still counts, because the bound glGetString reads whatever
      // was set last.
      EXPECT_TRUE(bindGLLibrary("extensionsGL", "extensionsGLU"));
      GLRecording::setExtensions(extensions);
      // Calls made before this point are dropped, so the recorder afterwards holds only what
      // detection itself asked.
      GLRecording::clear();
      startConsoleCapture();
      EXPECT_TRUE(initGLExtensions());
      return takeConsoleCapture();
   }
};

bool contains(const std::string& text, const std::string& part)
{
   return text.find(part) != std::string::npos;
}
} // namespace

TEST_F(GLExtensions, WholeNamesSetTheirFlags)
{
   struct Case
   {
      const char* extensions;
      // A pointer to member lets one loop check a different flag for each case.
      bool GLExtensionState::*flag;
      bool expected;
   };
   // The false cases are near misses: a longer name that begins with the wanted one, a name with
   // extra letters before the vendor part, and a "2" at the end. Edge clamp and env add each have
   // two spellings that set the same flag, and s3tc alone does not imply arbTextureCompression.
   const Case cases[] = {
      {"GL_ARB_multitexture", &GLExtensionState::arbMultitexture, true},
      {"GL_ARB_multitexture_extra GL_XARB_multitexture", &GLExtensionState::arbMultitexture, false},
      {"GL_EXT_fog_coordinate", &GLExtensionState::extFogCoord, false},
      {"GL_A GL_EXT_fog_coord GL_B", &GLExtensionState::extFogCoord, true},
      {"GL_NV_vertex_array_range", &GLExtensionState::nvVertexArrayRange, true},
      {"GL_NV_vertex_array_range2", &GLExtensionState::nvVertexArrayRange, false},
      {"GL_EXT_texture_compression_s3tc", &GLExtensionState::extTextureCompressionS3TC, true},
      {"GL_EXT_texture_compression_s3tc", &GLExtensionState::arbTextureCompression, false},
      {"GL_3DFX_texture_compression_FXT1", &GLExtensionState::fxtTextureCompressionFXT1, true},
      {"GL_SGIS_texture_edge_clamp", &GLExtensionState::textureEdgeClamp, true},
      {"GL_EXT_texture_edge_clamp", &GLExtensionState::textureEdgeClamp, true},
      {"GL_ARB_texture_env_add", &GLExtensionState::textureEnvAdd, true},
      {"GL_EXT_texture_env_add", &GLExtensionState::textureEnvAdd, true},
      {"GL_EXT_packed_pixels", &GLExtensionState::extPackedPixels, true},
      {"GL_EXT_texture_env_combine", &GLExtensionState::extTextureEnvCombine, true},
      {"GL_EXT_paletted_texture", &GLExtensionState::extPalettedTexture, true},
      {"WGL_EXT_swap_control", &GLExtensionState::wglSwapControl, true},
      {nullptr, &GLExtensionState::arbMultitexture, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.extensions ? c.extensions : "(null)");
      // Detection has to reset the flags on each run: the first case turns arbMultitexture on, and
      // the second expects it off again.
      detect(c.extensions);
      EXPECT_EQ(gGLExtensionState.*c.flag, c.expected);
   }
}

// An entry becomes callable only when its own extension is advertised. glBlendEquationEXT binds
// here, while glBlendColorEXT, which belongs to EXT_blend_color, does not.
TEST_F(GLExtensions, AdvertisedExtensionsBindTheirEntries)
{
   const std::string log = detect("GL_EXT_blend_minmax GL_ARB_multitexture");
   EXPECT_FALSE(contains(log, "Missing")) << log;
   // Detection queries the library through recorded calls as well, so they are dropped before the
   // exact comparison below.
   GLRecording::clear();
   glBlendEquationEXT(0x8007);
   glActiveTextureARB(0x84C1);
   // The recorder writes integers in decimal: 0x8007 is 32775 and 0x84C1 is 33985.
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"glBlendEquationEXT 32775", "glActiveTextureARB 33985"}));
   // An extension not advertised stays on its stub.
   startConsoleCapture();
   glBlendColorEXT(0, 0, 0, 0);
   glLockArraysEXT(0, 3);
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glBlendColorEXT\n"
                                   "Could not load this GL function: glLockArraysEXT\n");
}

// An extension can be advertised while one of its functions is absent. That function is reported,
// and the others of the same extension are still bound, as glLockArraysEXT and wglSwapIntervalEXT
// show.
TEST_F(GLExtensions, ExtensionFunctionsMissingFromTheContextAreReported)
{
   const std::string log = detect("GL_EXT_compiled_vertex_array WGL_EXT_swap_control",
                                  {"glUnlockArraysEXT", "wglGetSwapIntervalEXT"});
   // The missing name and the summary are matched as one string, so no second missing name can
   // stand between them.
   EXPECT_TRUE(contains(log, " Missing OpenGL extension 'glUnlockArraysEXT'\n"
                             "You are missing some OpenGL Extensions.  This is bad.\n"))
      << log;
   EXPECT_TRUE(contains(log, " Missing WGLEXT function 'wglGetSwapIntervalEXT'\n"
                             "You are missing some WGLEXT Functions.  That's possibly VERY bad.\n"))
      << log;
   GLRecording::clear();
   glLockArraysEXT(0, 3);
   wglSwapIntervalEXT(1);
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"glLockArraysEXT 0 3", "wglSwapIntervalEXT 1"}));
}

// The report has a fixed order of its own: EXT_fog_coord is printed before the anisotropic filter
// although the library names it last. The 4 and 8 in brackets are the fixture's answers.
TEST_F(GLExtensions, ReportListsEnabledThenDisabledExtensions)
{
   const std::string log = detect("GL_ARB_multitexture GL_EXT_texture_filter_anisotropic GL_EXT_fog_coord");
   EXPECT_EQ(log, "OpenGL Init: Enabled Extensions\n"
                  "  ARB_multitexture (Max Texture Units: 4)\n"
                  "  EXT_fog_coord\n"
                  "  EXT_texture_filter_anisotropic (Max anisotropy: 8)\n"
                  "OpenGL Init: Disabled Extensions\n"
                  "  EXT_blend_color\n"
                  "  EXT_blend_minmax\n"
                  "  EXT_paletted_texture\n"
                  "  EXT_compiled_vertex_array\n"
                  "  NV_vertex_array_range\n"
                  "  EXT_texture_env_combine\n"
                  "  EXT_packed_pixels\n"
                  "  ARB_texture_compression\n"
                  "  EXT_texture_compression_s3tc\n"
                  "  3DFX_texture_compression_FXT1\n"
                  "  (ARB|EXT)_texture_env_add\n"
                  "  WGL_EXT_swap_control\n"
                  "\n");
   EXPECT_EQ(gGLExtensionState.maxTextureUnits, 4);
   EXPECT_FLOAT_EQ(gGLExtensionState.maxAnisotropy, 8.0f);
}

// The recording library would answer 4 if asked, so a count of 1 must be set without a query. The
// loop confirms that by checking that the glGetIntegerv call with this name was not made.
TEST_F(GLExtensions, WithoutMultitextureThereIsOneTextureUnit)
{
   const std::string log = detect("GL_EXT_fog_coord");
   EXPECT_EQ(gGLExtensionState.maxTextureUnits, 1);
   EXPECT_TRUE(contains(log, "OpenGL Init: Disabled Extensions\n  ARB_multitexture\n")) << log;
   for (const std::string& call : GLRecording::calls())
      EXPECT_NE(call, "glGetIntegerv 34018");
}

TEST_F(GLExtensions, ScriptVariablesFollowTheFlags)
{
   // Both preferences start as the opposite of what the first detection must leave behind, so
   // neither check can pass by accident.
   Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
   detect("GL_EXT_fog_coord GL_ARB_texture_compression WGL_EXT_swap_control");
   EXPECT_TRUE(Con::getBoolVariable("$FogCoordSupported"));
   EXPECT_TRUE(Con::getBoolVariable("$TextureCompressionSupported"));
   // Passing true as the fallback separates a variable that was set to false from one that was not
   // set at all, which would come back as true.
   EXPECT_FALSE(Con::getBoolVariable("$AnisotropySupported", true));
   EXPECT_FALSE(Con::getBoolVariable("$PalettedTextureSupported", true));
   EXPECT_TRUE(Con::getBoolVariable("$SwapIntervalSupported"));
   // Paletted textures cannot be forced where there are none: 16-bit textures take their place.
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture", true));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture"));

   // The first detection changed both preferences, so they are put back before the run with
   // paletted textures, which must leave them as they are.
   Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", true);
   Con::setBoolVariable("$pref::OpenGL::force16BitTexture", false);
   detect("GL_EXT_paletted_texture");
   EXPECT_TRUE(Con::getBoolVariable("$PalettedTextureSupported"));
   EXPECT_TRUE(Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"));
   EXPECT_FALSE(Con::getBoolVariable("$pref::OpenGL::force16BitTexture", true));
}

// After unbinding, wglSwapIntervalEXT is a stub again. A flag left on would tell callers that swap
// control still works.
TEST_F(GLExtensions, UnbindingClearsSwapControl)
{
   detect("WGL_EXT_swap_control");
   EXPECT_TRUE(gGLExtensionState.wglSwapControl);
   unbindGLLibrary();
   EXPECT_FALSE(gGLExtensionState.wglSwapControl);
}

TEST(GLExtensionNames, MatchWholeNamesOnly)
{
   struct Case
   {
      const char* list;
      const char* name;
      bool found;
   };
   // "GL_A_B GL_A" needs the search to go on after a first hit that is only the start of a longer
   // name. A null or empty list and an empty name count as not found, and a trailing space does no
   // harm.
   const Case cases[] = {
      {"GL_A GL_B", "GL_A", true},        {"GL_A GL_B", "GL_B", true},     {"GL_AB GL_B", "GL_A", false},
      {"GL_XGL_A", "GL_A", false},        {"GL_A_B GL_A", "GL_A", true},   {"", "GL_A", false},
      {nullptr, "GL_A", false},           {"GL_A", "", false},             {"GL_A ", "GL_A", true},
   };
   for (const Case& c : cases)
      EXPECT_EQ(hasGLExtension(c.list, c.name), c.found) << (c.list ? c.list : "(null)") << " / " << c.name;
}
