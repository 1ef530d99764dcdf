// The GL functions GLU draws through, found by name in the GL library that lies beside this
// one (libdurnix.so in the same folder), the way the system's GLU draws through the system's GL.
#pragma once

#include "tolvane/gluExports.h"

struct BoundGL
{
   void (*glOrtho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
   void (*glMultMatrixf)(const GLfloat* matrix);
   void (*glTranslatef)(GLfloat x, GLfloat y, GLfloat z);
   void (*glScalef)(GLfloat x, GLfloat y, GLfloat z);
   void (*glGetIntegerv)(GLenum name, GLint* values);
   void (*glTexImage1D)(GLenum target, GLint level, GLint components, GLsizei width, GLint border, GLenum format,
                        GLenum type, const void* pixels);
   void (*glTexImage2D)(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height,
                        GLint border, GLenum format, GLenum type, const void* pixels);
};

// The functions, looked up on first use; an entry the library lacks (or every entry, when the
// library cannot be loaded) is null.
const BoundGL& boundGL();
