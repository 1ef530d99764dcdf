// GL 1.1 constants the shape drawing uses beyond those of the engine's GL types.
#pragma once

#include "platformWin32/glTypes.h"

constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;
constexpr GLenum GL_ZERO = 0;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
