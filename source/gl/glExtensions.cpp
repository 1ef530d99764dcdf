// Extension detection: whole extension names in the context's extension text set the flags of
// GLExtensionState, the extensions with functions are bound through the context's lookup, and
// the outcome is printed and set in script variables.
#include "gl/glExtensions.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"

// initGLExtensions fills this state; resetGLEntryPoints also writes to it when the swap functions
// go back on their stubs.
GLExtensionState gGLExtensionState;

namespace
{
// One line of the report: the flag and its text; enabled lines may add a number.
struct ReportLine
{
   // A pointer to member lets a row read its flag from whichever state is passed, and lets
   // printEnabled recognise the rows that carry a number.
   bool GLExtensionState::*flag;
   const char* text;
};

// Row order is print order in both halves of the report. The edge-clamp and non-power-of-two flags
// have no row, so neither half shows them.
const ReportLine ReportLines[] = {
   {&GLExtensionState::arbMultitexture, "  ARB_multitexture"},
   {&GLExtensionState::extBlendColor, "  EXT_blend_color"},
   {&GLExtensionState::extBlendMinmax, "  EXT_blend_minmax"},
   {&GLExtensionState::extPalettedTexture, "  EXT_paletted_texture"},
   {&GLExtensionState::extCompiledVertexArray, "  EXT_compiled_vertex_array"},
   {&GLExtensionState::nvVertexArrayRange, "  NV_vertex_array_range"},
   {&GLExtensionState::extTextureEnvCombine, "  EXT_texture_env_combine"},
   {&GLExtensionState::extPackedPixels, "  EXT_packed_pixels"},
   {&GLExtensionState::extFogCoord, "  EXT_fog_coord"},
   {&GLExtensionState::arbTextureCompression, "  ARB_texture_compression"},
   {&GLExtensionState::extTextureCompressionS3TC, "  EXT_texture_compression_s3tc"},
   {&GLExtensionState::fxtTextureCompressionFXT1, "  3DFX_texture_compression_FXT1"},
   {&GLExtensionState::textureEnvAdd, "  (ARB|EXT)_texture_env_add"},
   {&GLExtensionState::extTextureFilterAnisotropic, "  EXT_texture_filter_anisotropic"},
   {&GLExtensionState::wglSwapControl, "  WGL_EXT_swap_control"},
};

// The numbers are current because initGLExtensions queries them before it reports. The %g format
// prints an anisotropy of 16.0 as 16.
void printEnabled(const GLExtensionState& state, const ReportLine& line)
{
   if (line.flag == &GLExtensionState::arbMultitexture)
      Con::printf("%s (Max Texture Units: %d)", line.text, state.maxTextureUnits);
   else if (line.flag == &GLExtensionState::extTextureFilterAnisotropic)
      Con::printf("%s (Max anisotropy: %g)", line.text, state.maxAnisotropy);
   else
      Con::printf("%s", line.text);
}

void report(const GLExtensionState& state)
{
   // Which extensions the driver lacks is nothing a player can act on: routine, warnings too.
   Log::RoutineOutput routine(Log::RoutineOutput::WarningsToo);
   Con::printf("OpenGL Init: Enabled Extensions");
   for (const ReportLine& line : ReportLines)
      if (state.*line.flag)
         printEnabled(state, line);
   Con::warnf("OpenGL Init: Disabled Extensions");
   // The same rows are walked with the test reversed, so each one appears in exactly one half.
   for (const ReportLine& line : ReportLines)
      if (!(state.*line.flag))
         Con::warnf("%s", line.text);
   Con::printf("%s", "");
}

// The extensions with functions, in binding order, with the request bit that binds them.
struct BoundExtension
{
   const char* name;
   bool GLExtensionState::*flag;
   // Zero marks an extension that is detected but has no functions to bind, as in the S3TC and
   // FXT1 rows.
   U32 requestBit;
};

const BoundExtension BoundExtensions[] = {
   {"GL_EXT_paletted_texture", &GLExtensionState::extPalettedTexture, GLRequestEXTPalettedTexture},
   {"GL_EXT_compiled_vertex_array", &GLExtensionState::extCompiledVertexArray, GLRequestEXTCompiledVertexArray},
   {"GL_ARB_multitexture", &GLExtensionState::arbMultitexture, GLRequestARBMultitexture},
   {"GL_EXT_blend_color", &GLExtensionState::extBlendColor, GLRequestEXTBlendColor},
   {"GL_EXT_blend_minmax", &GLExtensionState::extBlendMinmax, GLRequestEXTBlendMinmax},
   {"GL_EXT_fog_coord", &GLExtensionState::extFogCoord, GLRequestEXTFogCoord},
   {"GL_EXT_texture_compression_s3tc", &GLExtensionState::extTextureCompressionS3TC, 0},
   {"GL_ARB_texture_compression", &GLExtensionState::arbTextureCompression, GLRequestARBTextureCompression},
   {"GL_NV_vertex_array_range", &GLExtensionState::nvVertexArrayRange, GLRequestNVVertexArrayRange},
   {"GL_3DFX_texture_compression_FXT1", &GLExtensionState::fxtTextureCompressionFXT1, 0},
};
} // namespace

namespace
{
// Whether the context's version text ("major.minor ...") names at least that major version.
bool glVersionAtLeast(S32 major)
{
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   // atoi stops at the dot: "1.4.0" gives 1 and fails for major 2, while "2.1" gives 2 and passes.
   // A null text, which the stub of glGetString also returns, counts as too old.
   return version && std::atoi(version) >= major;
}
} // namespace

bool hasGLExtension(const char* extensionList, const char* extension)
{
   // An empty name has to be refused, because strstr would match it at each position and the step
   // to found + 1 would run past the terminator. A null list means no extensions.
   if (!extensionList || !extension || !*extension)
      return false;
   const size_t length = std::strlen(extension);
   // One name can be the start of another, so a rejected hit moves the search on by one character.
   // Looking for "GL_EXT_texture" in "GL_EXT_texture3D GL_EXT_texture", the hit at 0 is followed
   // by "3" and fails; the next, at 17, ends the list and succeeds.
   for (const char* found = std::strstr(extensionList, extension); found;
        found = std::strstr(found + 1, extension))
   {
      // The order of the tests matters: at the start of the list there is no preceding character
      // to read.
      const bool startsName = found == extensionList || found[-1] == ' ';
      const bool endsName = found[length] == '\0' || found[length] == ' ';
      if (startsName && endsName)
         return true;
   }
   return false;
}

// The library must be bound and a context current before this runs, since both the extension text
// and the function lookup come from that context. Missing functions lead to warnings, and the
// result is still true.
bool initGLExtensions()
{
   GLExtensionState& state = gGLExtensionState;
   const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
   state.metricsBucket = 0;

   U32 requestBits = 0;
   for (const BoundExtension& extension : BoundExtensions)
   {
      state.*extension.flag = hasGLExtension(extensions, extension.name);
      // Bits are collected first and bound in one call: paletted textures (0x10) with multitexture
      // (0x01) give 0x11.
      if (state.*extension.flag)
         requestBits |= extension.requestBit;
   }
   if (!bindGLExtensions(requestBits))
      Con::warnf("You are missing some OpenGL Extensions.  This is bad.");

   state.extPackedPixels = hasGLExtension(extensions, "GL_EXT_packed_pixels");
   state.extTextureEnvCombine = hasGLExtension(extensions, "GL_EXT_texture_env_combine");
   state.textureEdgeClamp = hasGLExtension(extensions, "GL_EXT_texture_edge_clamp") ||
                            hasGLExtension(extensions, "GL_SGIS_texture_edge_clamp");
   state.textureEnvAdd = hasGLExtension(extensions, "GL_ARB_texture_env_add") ||
                         hasGLExtension(extensions, "GL_EXT_texture_env_add");
   // OpenGL 2.0 made these texture sizes part of the core, so a driver of that version may support
   // them without listing the extension.
   state.textureNonPowerOfTwo = hasGLExtension(extensions, "GL_ARB_texture_non_power_of_two") ||
                                glVersionAtLeast(2);
   state.extTextureFilterAnisotropic = hasGLExtension(extensions, "GL_EXT_texture_filter_anisotropic");
   // The query is valid just with the extension; otherwise GL would record an error and
   // maxAnisotropy keeps its former value.
   if (state.extTextureFilterAnisotropic)
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &state.maxAnisotropy);
   // One unit is what plain OpenGL 1.1 offers, so this value stands unless multitexture is present
   // and the query replaces it.
   state.maxTextureUnits = 1;
   if (state.arbMultitexture)
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &state.maxTextureUnits);

   state.wglSwapControl = hasGLExtension(extensions, "WGL_EXT_swap_control");
   // Without swap control the request is 0, which binds nothing and succeeds, so no warning
   // appears.
   if (!bindWGLExtensions(state.wglSwapControl ? U32(WGLRequestSwapControl) : 0u))
      Con::warnf("You are missing some WGLEXT Functions.  That's possibly VERY bad.");

   report(state);

   Con::setBoolVariable("$FogCoordSupported", state.extFogCoord);
   Con::setBoolVariable("$TextureCompressionSupported", state.arbTextureCompression);
   Con::setBoolVariable("$AnisotropySupported", state.extTextureFilterAnisotropic);
   Con::setBoolVariable("$PalettedTextureSupported", state.extPalettedTexture);
   Con::setBoolVariable("$SwapIntervalSupported", state.wglSwapControl);

   // A preference for paletted textures cannot be met without the extension, so it is switched off
   // and 16-bit textures are forced instead. If the preference was not set, the 16-bit setting is
   // left as it was.
   if (!state.extPalettedTexture && Con::getBoolVariable("$pref::OpenGL::forcePalettedTexture"))
   {
      Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", false);
      Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
   }
   return true;
}
