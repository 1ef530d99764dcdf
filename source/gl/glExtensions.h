// The extensions the current GL context offers, found from its extension text, bound, reported
// on the console and published to scripts.
#pragma once

#include "platform/types.h"

struct GLExtensionState
{
   bool arbMultitexture = false;
   bool extBlendColor = false;
   bool extBlendMinmax = false;
   bool extPackedPixels = false;
   // ARB or EXT.
   bool textureEnvAdd = false;
   bool extCompiledVertexArray = false;
   bool extTextureEnvCombine = false;
   bool nvVertexArrayRange = false;
   bool extFogCoord = false;
   // EXT or SGIS.
   bool textureEdgeClamp = false;
   bool arbTextureCompression = false;
   bool extTextureCompressionS3TC = false;
   bool fxtTextureCompressionFXT1 = false;
   bool extTextureFilterAnisotropic = false;
   bool extPalettedTexture = false;
   // Textures of any size: ARB_texture_non_power_of_two, or GL 2.0 and later.
   bool textureNonPowerOfTwo = false;
   // Read by the 3D shape code; no extension sets it.
   bool vertexBuffer = false;
   bool wglSwapControl = false;
   // Per metrics bucket (0 terrain, 1 interior, 2 shape, 3 uncategorised).
   S32 triangleCount[4] = {};
   S32 primitiveCount[4] = {};
   // The bucket the metrics mode counts into.
   S32 metricsBucket = 0;
   F32 maxAnisotropy = 0.0f;
   S32 maxTextureUnits = 1;
};

extern GLExtensionState gGLExtensionState;

// Detects, binds and reports the current context's extensions; needs a current context.
// Always true.
bool initGLExtensions();
// Whether the space-separated extension list names `extension` as one whole name.
bool hasGLExtension(const char* extensionList, const char* extension);
