// The OpenGL 1.1 and WGL types of the library's exported interface, and the numeric values of
// the GL names it reads.
#pragma once

#include "d3d9/softHost.h"

// Fixes the width and signedness of each GL type and the value of each GL name, so that programs
// built against standard GL headers agree with the library on the binary interface. Arguments
// arrive as these types, and the functions compare them with the constants below. Float parameters
// that carry an enum pass through glIntegerParameter first. Since the enum names are plain numbers
// of one type, the compiler does not notice a name from the wrong group.
typedef U32 GLenum;
typedef U8 GLboolean;
typedef U32 GLbitfield;
typedef S8 GLbyte;
typedef S16 GLshort;
typedef S32 GLint;
// Signed as in GL, so a negative count or stride can arrive and must be dealt with before any
// conversion to unsigned.
typedef S32 GLsizei;
typedef U8 GLubyte;
typedef U16 GLushort;
typedef U32 GLuint;
typedef F32 GLfloat;
// The clamped types are plain floating-point numbers: nothing limits a value to 0..1 until a
// function does so.
typedef F32 GLclampf;
typedef F64 GLdouble;
typedef F64 GLclampd;

// A float parameter that names an enum or an integer value (glTexEnvf, glTexParameterf) as the
// integer form reads it; NaN and values beyond the integer range read as 0, which names nothing.
inline GLint glIntegerParameter(GLfloat value)
{
   // Converting an out-of-range float to an integer is undefined in C++, hence the test before the
   // cast. The upper bound is exclusive because 2147483647 has no exact float and would round up
   // to 2147483648. NaN fails both comparisons. For example 9729.0f becomes 0x2601, GL_LINEAR, and
   // 2.9f is cut to 2.
   return value >= -2147483648.0f && value < 2147483648.0f ? GLint(value) : 0;
}
typedef void GLvoid;

// A rendering context handle; the library has one context and hands out the value 1.
typedef struct HGLRC__* HGLRC;
typedef U32 COLORREF;
// A function found by name.
typedef void (*PROC)();

// The 40-byte pixel-format description of the WGL functions.
struct PIXELFORMATDESCRIPTOR
{
   // The field order is part of the interface: 4 bytes here, 4 of flags, 20 single bytes, then
   // three masks starting at offset 28. That offset is a multiple of 4, so no padding appears and
   // the total is 40.
   U16 nSize, nVersion;
   U32 dwFlags;
   U8 iPixelType, cColorBits;
   U8 cRedBits, cRedShift, cGreenBits, cGreenShift, cBlueBits, cBlueShift, cAlphaBits, cAlphaShift;
   U8 cAccumBits, cAccumRedBits, cAccumGreenBits, cAccumBlueBits, cAccumAlphaBits;
   U8 cDepthBits, cStencilBits, cAuxBuffers, iLayerType, bReserved;
   U32 dwLayerMask, dwVisibleMask, dwDamageMask;
};
// Guards the size only; two byte fields exchanged by mistake would still pass.
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40, "pixel-format descriptors are 40 bytes");

// The flags are single bits to be joined with OR: double-buffered, window and OpenGL together make
// 0x25.
constexpr U32 PFD_DOUBLEBUFFER = 0x00000001;
constexpr U32 PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr U32 PFD_SUPPORT_OPENGL = 0x00000020;
constexpr U32 PFD_GENERIC_ACCELERATED = 0x00001000;
// A value for iPixelType, not a flag; being 0, it must be compared for equality, not tested with a
// mask.
constexpr U8 PFD_TYPE_RGBA = 0;

constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_CCW = 0x0901;
constexpr GLenum GL_MODULATE = 0x2100;
constexpr GLenum GL_EYE_LINEAR = 0x2400;
constexpr GLenum GL_CONSTANT_EXT = 0x8576;
constexpr GLenum GL_TEXTURE0_ARB = 0x84C0;
// Unit names are consecutive within a family, but the ARB and SGIS families start at different
// bases.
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
// The mode, stack-depth and matrix names run in the same order, modelview, projection, texture, so
// offset 2 means texture in each group: 0x1702, 0x0BA5 and 0x0BA8.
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
constexpr GLenum GL_MAX_VIEWPORT_DIMS = 0x0D3A;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_LINE_WIDTH = 0x0B21;
constexpr GLenum GL_POLYGON_MODE = 0x0B40;
constexpr GLenum GL_BLEND_COLOR_EXT = 0x8005;
constexpr GLenum GL_LINE_SMOOTH = 0x0B20;
constexpr GLenum GL_LINE_STIPPLE = 0x0B24;
constexpr GLenum GL_POLYGON_SMOOTH = 0x0B41;
constexpr GLenum GL_POLYGON_STIPPLE = 0x0B42;

// Textures.
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_LUMINANCE = 0x1909;
// Sized names describe how a texture is to be stored; the layout of the caller's pixels comes
// separately from format and type.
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
// The first word is the filter within a level and the last the filter between levels, so this one
// picks the nearest texel in two levels and blends them.
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_LINEAR_MIPMAP_LINEAR = 0x2703;
constexpr GLenum GL_CLAMP = 0x2900;
constexpr GLenum GL_REPEAT = 0x2901;

// Primitives.
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_LOOP = 0x0002;
constexpr GLenum GL_LINE_STRIP = 0x0003;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;
constexpr GLenum GL_TRIANGLE_FAN = 0x0006;
constexpr GLenum GL_QUADS = 0x0007;
constexpr GLenum GL_QUAD_STRIP = 0x0008;
// The modes fill 0 to 9 without gaps, so a larger value is no primitive.
constexpr GLenum GL_POLYGON = 0x0009;

// Client arrays.
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
// The array names are not contiguous: 0x8077 lies between this one and GL_COLOR_ARRAY, so
// subtracting a base gives no dense index.
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
constexpr GLenum GL_FOG_COORDINATE_ARRAY_EXT = 0x8457;

// Texture environment and generation.
constexpr GLenum GL_TEXTURE_ENV = 0x2300;
constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
constexpr GLenum GL_TEXTURE_ENV_COLOR = 0x2201;
constexpr GLenum GL_REPLACE = 0x1E01;
constexpr GLenum GL_DECAL = 0x2101;
// Serves both as a texture environment mode and as a capability for glEnable; the parameter it
// arrives in decides which.
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_COMBINE_EXT = 0x8570;
constexpr GLenum GL_SOURCE0_ALPHA_EXT = 0x8588;
constexpr GLenum GL_SOURCE2_RGB_EXT = 0x8582;
constexpr GLenum GL_OBJECT_LINEAR = 0x2401;
constexpr GLenum GL_SPHERE_MAP = 0x2402;
constexpr GLenum GL_S = 0x2000;
constexpr GLenum GL_T = 0x2001;
constexpr GLenum GL_TEXTURE_GEN_MODE = 0x2500;
constexpr GLenum GL_OBJECT_PLANE = 0x2501;
constexpr GLenum GL_TEXTURE_GEN_S = 0x0C60;
constexpr GLenum GL_TEXTURE_GEN_T = 0x0C61;

// Capabilities and render state.
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_LIGHTING = 0x0B50;
constexpr GLenum GL_FOG = 0x0B60;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_STENCIL_TEST = 0x0B90;
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_POLYGON_OFFSET_FILL = 0x8037;
constexpr GLenum GL_CLIP_PLANE0 = 0x3000;
// Only the ends of the range are named; plane 2 is 0x3000 + 2. The lights below follow the same
// pattern.
constexpr GLenum GL_CLIP_PLANE5 = 0x3005;
constexpr GLenum GL_LIGHT0 = 0x4000;
constexpr GLenum GL_LIGHT7 = 0x4007;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_POINT = 0x1B00;
constexpr GLenum GL_LINE = 0x1B01;
constexpr GLenum GL_FILL = 0x1B02;
constexpr GLenum GL_SMOOTH = 0x1D01;
constexpr GLenum GL_NEVER = 0x0200;
// The eight comparison functions occupy 0x0200 to 0x0207, so subtracting GL_NEVER yields 0 to 7.
constexpr GLenum GL_ALWAYS = 0x0207;
// Shares its value with GL_POINTS and GL_NO_ERROR, as GL_ONE does with GL_LINES, so blend factors
// must not share a switch with those groups.
constexpr GLenum GL_ZERO = 0;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_COLOR = 0x0300;
constexpr GLenum GL_ONE_MINUS_SRC_COLOR = 0x0301;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_DST_ALPHA = 0x0304;
constexpr GLenum GL_ONE_MINUS_DST_ALPHA = 0x0305;
constexpr GLenum GL_DST_COLOR = 0x0306;
constexpr GLenum GL_ONE_MINUS_DST_COLOR = 0x0307;
constexpr GLenum GL_SRC_ALPHA_SATURATE = 0x0308;
// Bits of the glClear mask, which may be combined: colour and depth together are 0x4100.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x00000400;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;

// Lights, material and fog.
constexpr GLenum GL_AMBIENT = 0x1200;
constexpr GLenum GL_DIFFUSE = 0x1201;
constexpr GLenum GL_SPECULAR = 0x1202;
constexpr GLenum GL_POSITION = 0x1203;
constexpr GLenum GL_SPOT_DIRECTION = 0x1204;
constexpr GLenum GL_SPOT_CUTOFF = 0x1206;
constexpr GLenum GL_CONSTANT_ATTENUATION = 0x1207;
constexpr GLenum GL_LINEAR_ATTENUATION = 0x1208;
constexpr GLenum GL_QUADRATIC_ATTENUATION = 0x1209;
constexpr GLenum GL_EMISSION = 0x1600;
// Names two material colours at once, so one call sets both ambient and diffuse.
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
constexpr GLenum GL_LIGHT_MODEL_AMBIENT = 0x0B53;
constexpr GLenum GL_FOG_MODE = 0x0B65;
constexpr GLenum GL_FOG_START = 0x0B63;
constexpr GLenum GL_FOG_END = 0x0B64;
constexpr GLenum GL_FOG_COORDINATE_SOURCE_EXT = 0x8450;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
