// The OpenGL 1.1 types of the GL entry-point table and the numeric values of the GL names the
// engine passes to it.
#pragma once

#include "platform/types.h"

// Declares the scalar types and enum values that calls into OpenGL need, without a platform GL
// header. The values are fixed by the GL standard and its extensions and reach the driver as they
// stand, so they must not be renumbered. They are typed constants where GL headers use macros:
// such a header included earlier would replace these names with numbers and break their
// declarations. GLint marks names passed as integer parameter values, such as filters, wrap modes
// and combiner settings.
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
// Each vertex after the second adds a triangle, so six vertices make four triangles here but two
// under GL_TRIANGLES.
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLenum GL_QUAD_STRIP = 0x0008;
constexpr GLenum GL_POLYGON = 0x0009;

// Data types.
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;

// Buffers.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
// Mask bits rather than enum numbers: colour and depth are cleared in one call with 0x4000 |
// 0x0100 = 0x4100.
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
constexpr GLenum GL_MAX_VIEWPORT_DIMS = 0x0D3A;
// Rows of client pixels start at multiples of this many bytes, 4 by default: a row of three GL_RGB
// byte texels takes 9 bytes but is read as 12.
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_MAX_TEXTURE_UNITS_ARB = 0x84E2;
constexpr GLenum GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FF;

// Matrices.
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
// A query name, unlike GL_PROJECTION, which selects the matrix stack; it returns 16 values, column
// by column.
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;

// Textures, drawing state and their parameters, as the texture manager and the 2D drawing
// functions pass them.
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_LUMINANCE = 0x1909;
constexpr GLenum GL_COLOR_INDEX = 0x1900;
constexpr GLenum GL_INTENSITY = 0x8049;
constexpr GLenum GL_COLOR_INDEX8_EXT = 0x80E5;
constexpr GLenum GL_RGB5 = 0x8050;
constexpr GLenum GL_RGB8 = 0x8051;
constexpr GLenum GL_RGBA4 = 0x8056;
constexpr GLenum GL_RGB5_A1 = 0x8057;
constexpr GLenum GL_RGBA8 = 0x8058;
constexpr GLenum GL_COMPRESSED_RGB_ARB = 0x84ED;
constexpr GLenum GL_COMPRESSED_RGBA_ARB = 0x84EE;
constexpr GLenum GL_TEXTURE_COMPRESSION_HINT_ARB = 0x84EF;
constexpr GLenum GL_UNSIGNED_SHORT_5_6_5 = 0x8363;
// Red sits in the top bits and alpha in bit 0, so opaque pure red is 0xF801; in 5_6_5 pure red is
// 0xF800.
constexpr GLenum GL_UNSIGNED_SHORT_5_5_5_1 = 0x8034;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_TEXTURE_MAX_ANISOTROPY_EXT = 0x84FE;
constexpr GLenum GL_TEXTURE_WIDTH = 0x1000;
constexpr GLenum GL_TEXTURE_HEIGHT = 0x1001;
constexpr GLenum GL_TEXTURE_INTERNAL_FORMAT = 0x1003;
constexpr GLenum GL_TEXTURE_BINDING_2D = 0x8069;
constexpr GLint GL_NEAREST = 0x2600;
constexpr GLint GL_LINEAR = 0x2601;
// Valid for minification only, and the texture needs its full mipmap chain: 64 x 64 takes 7
// levels, down to 1 x 1.
constexpr GLint GL_LINEAR_MIPMAP_NEAREST = 0x2701;
constexpr GLint GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLint GL_REPEAT = 0x2901;
// With linear filtering this can blend the border colour into the edge texels; GL_CLAMP_TO_EDGE
// cannot.
constexpr GLint GL_CLAMP = 0x2900;
constexpr GLint GL_CLAMP_TO_EDGE = 0x812F;
constexpr GLenum GL_TEXTURE_ENV = 0x2300;
constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
constexpr GLenum GL_TEXTURE_ENV_COLOR = 0x2201;
constexpr GLint GL_MODULATE = 0x2100;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_LIGHTING = 0x0B50;
constexpr GLenum GL_POINT_SMOOTH = 0x0B10;
constexpr GLenum GL_LINE_SMOOTH = 0x0B20;
constexpr GLenum GL_LINE_WIDTH = 0x0B21;
constexpr GLenum GL_LINE_STIPPLE = 0x0B24;
constexpr GLenum GL_POLYGON_SMOOTH = 0x0B41;
constexpr GLenum GL_POLYGON_STIPPLE = 0x0B42;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_FASTEST = 0x1101;
constexpr GLenum GL_NICEST = 0x1102;
constexpr GLenum GL_DONT_CARE = 0x1100;
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_POLYGON_MODE = 0x0B40;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLboolean GL_FALSE = 0;
constexpr GLboolean GL_TRUE = 1;
// Shares its number with GL_FALSE and GL_POINTS; the parameter it is passed for gives the meaning.
constexpr GLenum GL_ZERO = 0;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_GREATER = 0x0204;
constexpr GLenum GL_ALWAYS = 0x0207;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_TEXTURE_MATRIX = 0x0BA8;
constexpr GLenum GL_TEXTURE = 0x1702;
constexpr GLenum GL_DST_COLOR = 0x0306;
constexpr GLenum GL_SRC_COLOR = 0x0300;
// Units are numbered consecutively, so unit n is GL_TEXTURE0_ARB + n: 0x84C0 + 2 = 0x84C2.
constexpr GLenum GL_TEXTURE0_ARB = 0x84C0;
constexpr GLenum GL_TEXTURE1_ARB = 0x84C1;
constexpr GLenum GL_TEXTURE2_ARB = 0x84C2;
constexpr GLint GL_COMBINE_EXT = 0x8570;
constexpr GLenum GL_COMBINE_RGB_EXT = 0x8571;
constexpr GLenum GL_COMBINE_ALPHA_EXT = 0x8572;
constexpr GLenum GL_RGB_SCALE_EXT = 0x8573;
// Computes Arg0 * Arg2 + Arg1 * (1 - Arg2): with Arg2 at 0.25, a quarter of source 0 and three
// quarters of source 1.
constexpr GLint GL_INTERPOLATE_EXT = 0x8575;
constexpr GLint GL_CONSTANT_EXT = 0x8576;
constexpr GLint GL_PRIMARY_COLOR_EXT = 0x8577;
constexpr GLint GL_PREVIOUS_EXT = 0x8578;
constexpr GLenum GL_SOURCE0_RGB_EXT = 0x8580;
constexpr GLenum GL_SOURCE1_RGB_EXT = 0x8581;
constexpr GLenum GL_SOURCE2_RGB_EXT = 0x8582;
// Alpha names lie 8 above their RGB counterparts, 0x8580 + 8 = 0x8588, for sources and operands
// alike.
constexpr GLenum GL_SOURCE0_ALPHA_EXT = 0x8588;
constexpr GLenum GL_OPERAND0_RGB_EXT = 0x8590;
constexpr GLenum GL_OPERAND1_RGB_EXT = 0x8591;
constexpr GLenum GL_OPERAND2_RGB_EXT = 0x8592;
constexpr GLenum GL_OPERAND0_ALPHA_EXT = 0x8598;
constexpr GLint GL_REPLACE = 0x1E01;
constexpr GLenum GL_SOURCE1_ALPHA_EXT = 0x8589;
// The blend-colour extension, the blend equation and the texture border colour.
constexpr GLenum GL_CONSTANT_COLOR = 0x8001;
constexpr GLenum GL_BLEND_COLOR = 0x8005;
constexpr GLenum GL_FUNC_ADD = 0x8006;
constexpr GLenum GL_TEXTURE_BORDER_COLOR = 0x1004;
