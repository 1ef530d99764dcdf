// Render-state helpers shared by the state functions.
#pragma once

#include "durnix/d3dGLContext.h"

// Sets D3DRS_CULLMODE from the kept cull face and front face.
void applyCullMode();
// The light a GL light name stands for (GL_LIGHT0 to GL_LIGHT7), or -1.
S32 lightIndex(GLenum light);
// Sets the unit's D3DTSS_TEXCOORDINDEX: the unit, with camera-space position for object-linear
// generation or the reflection vector for any other generation when generation is on.
void applyTexCoordIndex(U32 unit);
