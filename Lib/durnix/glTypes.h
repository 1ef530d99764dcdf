// The OpenGL 1.1 and WGL types of the library's exported interface, and the numeric values of
// the GL names it reads.
#pragma once

#include "d3d9/softHost.h"

typedef U32 GLenum;
typedef U8 GLboolean;
typedef U32 GLbitfield;
typedef S8 GLbyte;
typedef S16 GLshort;
typedef S32 GLint;
typedef S32 GLsizei;
typedef U8 GLubyte;
typedef U16 GLushort;
typedef U32 GLuint;
typedef F32 GLfloat;
typedef F32 GLclampf;
typedef F64 GLdouble;
typedef F64 GLclampd;
typedef void GLvoid;

// A rendering context handle; the library has one context and hands out the value 1.
typedef struct HGLRC__* HGLRC;
typedef U32 COLORREF;
// A function found by name.
typedef void (*PROC)();

// The 40-byte pixel-format description of the WGL functions.
struct PIXELFORMATDESCRIPTOR
{
   U16 nSize, nVersion;
   U32 dwFlags;
   U8 iPixelType, cColorBits;
   U8 cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
   U8 cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
   U8 cDepthBits, cStencilBits, cAuxBuffers, iLayerType, bReserved;
   U32 dwLayerMask, dwVisibleMask, dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format descriptors are 40 bytes");

constexpr U32 PFD_DOUBLEBUFFER = 0x00000001;
constexpr U32 PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr U32 PFD_SUPPORT_OPENGL = 0x00000020;
constexpr U32 PFD_GENERIC_ACCELERATED = 0x00001000;
constexpr U8 PFD_TYPE_RGBA = 0;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_CCW = 0x0901;
constexpr GLenum GL_MODULATE = 0x2100;
constexpr GLenum GL_EYE_LINEAR = 0x2400;
constexpr GLenum GL_CONSTANT_EXT = 0x8576;
constexpr GLenum GL_TEXTURE0_ARB = 0x84C0;
constexpr GLenum GL_TEXTURE1_ARB = 0x84C1;
constexpr GLenum GL_TEXTURE0_SGIS = 0x835F;
constexpr GLenum GL_TEXTURE1_SGIS = 0x8360;

constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_TEXTURE = 0x1702;
constexpr GLenum GL_MODELVIEW_STACK_DEPTH = 0x0BA3;
constexpr GLenum GL_PROJECTION_STACK_DEPTH = 0x0BA4;
constexpr GLenum GL_TEXTURE_STACK_DEPTH = 0x0BA5;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
constexpr GLenum GL_TEXTURE_MATRIX = 0x0BA8;
constexpr GLenum GL_FOG_COLOR = 0x0B66;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_MAX_LIGHTS = 0x0D31;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum GL_MAX_TEXTURE_UNITS_ARB = 0x84E2;

// Textures.
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_LUMINANCE = 0x1909;
constexpr GLenum GL_RGB5 = 0x8050;
constexpr GLenum GL_RGB8 = 0x8051;
constexpr GLenum GL_RGBA4 = 0x8056;
constexpr GLenum GL_RGB5_A1 = 0x8057;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_COLOR_INDEX8_EXT = 0x80E5;
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
constexpr GLenum GL_NEAREST_MIPMAP_NEAREST = 0x2700;
constexpr GLenum GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;
