// Every function the library exports: the GL 1.1 functions built so far, the extension
// functions, the context functions under the prefix "wd3d" and the WGL pixel-format and
// buffer-swap functions. durnix.map lists the same names.
#pragma once

#include "durnix/glTypes.h"

#define DURNIX_EXPORT extern "C" __attribute__((visibility("default")))

// Context and frame.
DURNIX_EXPORT HGLRC wd3dCreateContext(HDC dc);
DURNIX_EXPORT BOOL wd3dDeleteContext(HGLRC context);
DURNIX_EXPORT BOOL wd3dMakeCurrent(HDC dc, HGLRC context);
DURNIX_EXPORT HGLRC wd3dGetCurrentContext();
DURNIX_EXPORT HDC wd3dGetCurrentDC();
DURNIX_EXPORT PROC wd3dGetProcAddress(const char* name);
DURNIX_EXPORT BOOL wd3dCopyContext(HGLRC source, HGLRC destination, UINT mask);
DURNIX_EXPORT S32 wglChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor);
DURNIX_EXPORT S32 wglDescribePixelFormat(HDC dc, S32 format, UINT size, PIXELFORMATDESCRIPTOR* descriptor);
DURNIX_EXPORT S32 wglGetPixelFormat(HDC dc);
DURNIX_EXPORT BOOL wglSetPixelFormat(HDC dc, S32 format, const PIXELFORMATDESCRIPTOR* descriptor);
DURNIX_EXPORT BOOL wglSwapBuffers(HDC dc);
DURNIX_EXPORT void glFinish();
DURNIX_EXPORT const GLubyte* glGetString(GLenum name);
DURNIX_EXPORT GLenum glGetError();

// Accepted without effect.
DURNIX_EXPORT void glClipPlane(GLenum plane, const GLdouble* equation);
DURNIX_EXPORT void glPixelStorei(GLenum name, GLint value);
DURNIX_EXPORT void glDrawBuffer(GLenum mode);
DURNIX_EXPORT void glLineWidth(GLfloat width);
DURNIX_EXPORT void glPointSize(GLfloat size);

// Textures.
DURNIX_EXPORT void glGenTextures(GLsizei n, GLuint* names);
DURNIX_EXPORT void glDeleteTextures(GLsizei n, const GLuint* names);
DURNIX_EXPORT void glBindTexture(GLenum target, GLuint name);
DURNIX_EXPORT void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid* pixels);
DURNIX_EXPORT void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels);
DURNIX_EXPORT void glTexParameterf(GLenum target, GLenum name, GLfloat value);
DURNIX_EXPORT void glTexParameteri(GLenum target, GLenum name, GLint value);

// Matrices.
DURNIX_EXPORT void glMatrixMode(GLenum mode);
DURNIX_EXPORT void glLoadIdentity();
DURNIX_EXPORT void glLoadMatrixf(const GLfloat* m);
DURNIX_EXPORT void glMultMatrixf(const GLfloat* m);
DURNIX_EXPORT void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
DURNIX_EXPORT void glScalef(GLfloat x, GLfloat y, GLfloat z);
DURNIX_EXPORT void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
DURNIX_EXPORT void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
DURNIX_EXPORT void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
DURNIX_EXPORT void glPushMatrix();
DURNIX_EXPORT void glPopMatrix();
DURNIX_EXPORT void glGetFloatv(GLenum name, GLfloat* values);
DURNIX_EXPORT void glGetDoublev(GLenum name, GLdouble* values);
DURNIX_EXPORT void glGetIntegerv(GLenum name, GLint* values);

// Extensions.
DURNIX_EXPORT void glActiveTextureARB(GLenum texture);
DURNIX_EXPORT void glClientActiveTextureARB(GLenum texture);
DURNIX_EXPORT void glMultiTexCoord2fARB(GLenum texture, GLfloat s, GLfloat t);
DURNIX_EXPORT void glMultiTexCoord2fvARB(GLenum texture, const GLfloat* coords);
DURNIX_EXPORT void glLockArraysEXT(GLint first, GLsizei count);
DURNIX_EXPORT void glUnlockArraysEXT();
DURNIX_EXPORT void glFogCoordPointerEXT(GLenum type, GLsizei stride, const GLvoid* pointer);
DURNIX_EXPORT void glColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type, const GLvoid* table);
DURNIX_EXPORT GLboolean glAvailableVertexBufferEXT();
DURNIX_EXPORT GLint glAllocateVertexBufferEXT(GLsizei size, GLint format, GLboolean preserve);
DURNIX_EXPORT void* glLockVertexBufferEXT(GLint handle, GLsizei size);
DURNIX_EXPORT void glUnlockVertexBufferEXT(GLint handle);
DURNIX_EXPORT void glSetVertexBufferEXT(GLint handle);
DURNIX_EXPORT void glOffsetVertexBufferEXT(GLint handle, GLuint offset);
DURNIX_EXPORT void glFillVertexBufferEXT(GLint handle, GLint first, GLsizei count);
DURNIX_EXPORT void glFreeVertexBufferEXT(GLint handle);

// The entry points without a body.
#define STUB(returnType, name, writtenName, parameters) DURNIX_EXPORT returnType name parameters;
#include "durnix/unimplementedEntries.def"
#undef STUB

// The SGIS multitexture functions, reached only through wd3dGetProcAddress.
void glSelectTextureSGIS(GLenum texture);
void glMTexCoord2fSGIS(GLenum texture, GLfloat s, GLfloat t);
