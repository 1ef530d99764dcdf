// The OpenGL 1.1 types of the GL entry-point table and the numeric values of the GL names the
// engine passes to it.
#pragma once

#include "platform/types.h"

// The widths and signs must match what the OpenGL library expects, since arguments are passed
// through raw function pointers. GLsizei is signed, so a loop test such as k + 2 < count simply
// fails for a negative count.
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

// Primitive modes.
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_LOOP = 0x0002;
constexpr GLenum GL_LINE_STRIP = 0x0003;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLenum GL_QUAD_STRIP = 0x0008;
constexpr GLenum GL_POLYGON = 0x0009;

// Data types.
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
// The index type sets the element size that glDrawElements steps by: one byte, two for this one,
// four for GL_UNSIGNED_INT.
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;

// Buffers.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
// Buffer names are single bits so that glClear can take several at once: 0x4000 | 0x0100 is
// 0x4100.
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;

// Strings and limits.
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_MAX_TEXTURE_SIZE = 0x0D33;
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
// This name and the next come from extensions, so a query with them is valid only where the driver
// offers the extension.
constexpr GLenum GL_MAX_TEXTURE_UNITS_ARB = 0x84E2;
constexpr GLenum GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FF;

// Matrices.
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
// This is a name for glGet queries, while GL_PROJECTION selects the matrix stack in glMatrixMode.
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
