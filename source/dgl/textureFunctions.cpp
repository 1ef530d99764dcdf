// The texture preferences and the script functions that set texture parameters.
#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "dgl/textureManager.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformString.h"

namespace TexturePrefs
{
bool force16BitTexture = false;
bool forcePalettedTexture = false;
bool allowCompression = false;
bool disableSubImage = false;
bool textureTrilinear = false;
F32 textureAnisotropy = 0.0f;
} // namespace TexturePrefs

// Hands the console the address of each preference, which is why they are globals: the addresses
// must stay valid as long as the console can use them. TextureManager::create calls this.
void bindTexturePreferences()
{
   Con::addVariable("$pref::OpenGL::force16BitTexture", TypeBool, &TexturePrefs::force16BitTexture);
   Con::addVariable("$pref::OpenGL::forcePalettedTexture", TypeBool, &TexturePrefs::forcePalettedTexture);
   Con::addVariable("$pref::OpenGL::allowCompression", TypeBool, &TexturePrefs::allowCompression);
   Con::addVariable("$pref::OpenGL::disableSubImage", TypeBool, &TexturePrefs::disableSubImage);
   Con::addVariable("$pref::OpenGL::textureTrilinear", TypeBool, &TexturePrefs::textureTrilinear);
   Con::addVariable("$pref::OpenGL::textureAnisotropy", TypeF32, &TexturePrefs::textureAnisotropy);
}

namespace
{
// Brings the script's number into 0..MaxMipReduction: -3 becomes 0, and a number above the maximum
// becomes the maximum. The managers' level arithmetic relies on a reduction that is never
// negative.
S32 clampReduction(const char* text)
{
   return std::clamp(strToInt(text), 0, TextureManager::MaxMipReduction);
}
} // namespace

ConsoleFunctionGroupBegin(OpenGLTex, "Functions controlling OpenGL parameters.");

// The limits 2, 2 count the function's own name, so argv[1] is the one argument and is present.
// The value is only stored: textures already uploaded keep their levels until they are filled
// again, for instance by flushTextureCache.
ConsoleFunction(setOpenGLMipReduction, void, 2, 2, "(int reductionVal)Skip this many mip levels of general textures.")
{
   TextureManager::smGeneralReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2, "(int reductionVal)Skip this many mip levels of sky textures.")
{
   TextureManager::smSkyReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2,
                "(int reductionVal)Skip this many mip levels of interior textures.")
{
   TextureManager::smInteriorReduction = clampReduction(argv[1]);
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2, "(string hint)GL_FASTEST, GL_NICEST or GL_DONT_CARE.")
{
   // Any other text falls through to GL_DONT_CARE, so a misspelt hint is accepted without a
   // message.
   U32 hint = GL_DONT_CARE;
   if (strCompareNoCase(argv[1], "GL_FASTEST") == 0)
      hint = GL_FASTEST;
   else if (strCompareNoCase(argv[1], "GL_NICEST") == 0)
      hint = GL_NICEST;
   // Stored even when the compression extension is absent; only the GL call depends on the
   // extension.
   TextureManager::smCompressionHint = hint;
   if (gGLExtensionState.arbTextureCompression)
      glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, hint);
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2, "(float level)Anisotropic filtering, 0 to the card's maximum.")
{
   const F32 level = std::clamp(strToFloat(argv[1]), 0.0f, gGLExtensionState.maxAnisotropy);
   TexturePrefs::textureAnisotropy = level;
   // GL takes no value below 1 (no anisotropy): a level of 0 would leave the texture as it was
   // and raise a GL error.
   if (gGLExtensionState.extTextureFilterAnisotropic)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                      std::max(1.0f, gGLExtensionState.maxAnisotropy * level));
}

// Besides freeing the unheld shape textures, this lets those still held go as soon as their last
// handle does; they are not in the returned count.
ConsoleFunction(clearTextureHolds, S32, 1, 1, "()Free the shape textures nothing holds; returns how many.")
{
   return S32(TextureManager::clearHolds());
}

// Runs kill and then resurrect, so texture event listeners are told of both, and images with a
// file behind them are generally read again.
ConsoleFunction(flushTextureCache, void, 1, 1, "()Kill and re-create every GL texture.")
{
   TextureManager::flush();
}

ConsoleFunctionGroupEnd(OpenGLTex);
