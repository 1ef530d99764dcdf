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
