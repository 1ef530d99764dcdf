// Reading elements of the client arrays.
#pragma once

#include "durnix/d3dGLContext.h"

// The bytes of element index of an array that is enabled and has a pointer; null otherwise.
const U8* arrayElement(const ClientArray& array, S64 index);
// Takes element index of every enabled array over vertex: coordinates, colour, normal and
// position. False when the vertex array gives no position.
bool vertexFromArrays(S64 index, ImmediateVertex& vertex);
// The fog word of element index: the fog factor in the alpha byte.
D3DCOLOR fogWordOf(S64 index);
// Sets the fog-coordinate array (floats; stride 0 for packed values).
void setFogCoordinateArray(GLsizei stride, const GLvoid* pointer);
// Whether a client array name is known, with its switch in enabled.
bool clientArrayEnabled(GLenum array, bool* enabled);
