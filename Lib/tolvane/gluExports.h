// Every function the library exports: the GLU functions the engine binds, computed here and
// drawn through the GL library beside this one. tolvane.map lists the same names.
#pragma once

#include "platform/types.h"

// These are built on the fixed-size platform types, so the argument sizes at the library's
// boundary do not depend on a system GL header.
typedef U8 GLubyte;
typedef U32 GLenum;
typedef S32 GLint;
typedef S32 GLsizei;
typedef F32 GLfloat;
typedef F64 GLdouble;

// C linkage keeps the names unmangled, so a caller can look them up as plain strings, and default
// visibility exports them even when the build hides symbols by default.
#define TOLVANE_EXPORT extern "C" __attribute__((visibility("default")))

// GLU's error codes.
enum : GLint
{
   GLU_INVALID_ENUM = 100900,
   GLU_INVALID_VALUE = 100901,
   GLU_OUT_OF_MEMORY = 100902,
   GLU_INVALID_OPERATION = 100904,
};

// Matrices and coordinates.
TOLVANE_EXPORT void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);
// As in standard GLU, fovy is in degrees, aspect is width over height, and both planes are
// positive distances from the eye.
TOLVANE_EXPORT void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
TOLVANE_EXPORT void gluPickMatrix(GLdouble x, GLdouble y, GLdouble width, GLdouble height, GLint* viewport);
// The up vector must not be parallel to the line from eye to centre, or it defines no sideways
// direction.
TOLVANE_EXPORT void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                              GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
// Matrices are 16 values in GL's column order, and the viewport is x, y, width, height.
TOLVANE_EXPORT GLint gluProject(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model,
                                const GLdouble* projection, const GLint* viewport, GLdouble* winX, GLdouble* winY,
                                GLdouble* winZ);
TOLVANE_EXPORT GLint gluUnProject(GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model,
                                  const GLdouble* projection, const GLint* viewport, GLdouble* objX,
                                  GLdouble* objY, GLdouble* objZ);

// Images and mipmaps.
TOLVANE_EXPORT GLint gluScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,
                                   GLint widthOut, GLint heightOut, GLenum typeOut, void* dataOut);
TOLVANE_EXPORT GLint gluBuild1DMipmaps(GLenum target, GLint components, GLint width, GLenum format, GLenum type,
                                       const void* data);
TOLVANE_EXPORT GLint gluBuild2DMipmaps(GLenum target, GLint components, GLint width, GLint height, GLenum format,
                                       GLenum type, const void* data);
