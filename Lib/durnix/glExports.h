// Every function the library exports: the GL 1.1 functions built so far, the extension
// functions, the context functions under the prefix "wd3d" and the WGL pixel-format and
// buffer-swap functions. durnix.map lists the same names.
#pragma once

#include "durnix/glTypes.h"

// Gives each exported function C linkage and default visibility, so its symbol is the plain,
// unmangled name. C linkage also rules out overloads, which is why variants carry suffixes such as
// 2f and 3fv. A program normally creates a context and makes it current before drawing, and
// reaches extensions by name through wd3dGetProcAddress. Vertices flow either through glBegin, the
// attribute and glVertex functions and glEnd, or through client arrays and the draw functions. The
// list included near the end expands each STUB entry to one more declaration, ignoring its
// writtenName.
#define DURNIX_EXPORT extern "C" __attribute__((visibility("default")))

// Context and frame.
DURNIX_EXPORT HGLRC wd3dCreateContext(HDC dc);
DURNIX_EXPORT BOOL wd3dDeleteContext(HGLRC context);
DURNIX_EXPORT BOOL wd3dMakeCurrent(HDC dc, HGLRC context);
DURNIX_EXPORT HGLRC wd3dGetCurrentContext();
DURNIX_EXPORT HDC wd3dGetCurrentDC();
// Returns null for a null name without a message, and for an unknown name after writing it to the
// debug output. Callers must test the result before calling through it.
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

// Immediate mode.
DURNIX_EXPORT void glBegin(GLenum mode);
// Draws what the open batch holds and does nothing when no batch is open. For GL_LINE_LOOP it
// first appends the opening vertex again, so a loop of 4 vertices is written as 5.
DURNIX_EXPORT void glEnd();
// The two-coordinate forms set z to 0. A vertex sent while no batch is open is dropped.
DURNIX_EXPORT void glVertex2f(GLfloat x, GLfloat y);
DURNIX_EXPORT void glVertex2fv(const GLfloat* v);
DURNIX_EXPORT void glVertex2i(GLint x, GLint y);
DURNIX_EXPORT void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
// Reads three floats from v, whereas glVertex2fv reads two; neither checks the pointer.
DURNIX_EXPORT void glVertex3fv(const GLfloat* v);
// Opens and closes its own GL_POLYGON batch, so it belongs outside glBegin and glEnd. Inside them
// its glBegin is ignored, its four corners join the open batch and its glEnd closes that batch.
DURNIX_EXPORT void glRecti(GLint x1, GLint y1, GLint x2, GLint y2);
// The three-component colour functions make the colour opaque: alpha is 1 here and 255 in the byte
// forms.
DURNIX_EXPORT void glColor3f(GLfloat red, GLfloat green, GLfloat blue);
DURNIX_EXPORT void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
DURNIX_EXPORT void glColor4fv(const GLfloat* v);
DURNIX_EXPORT void glColor3ub(GLubyte red, GLubyte green, GLubyte blue);
DURNIX_EXPORT void glColor3ubv(const GLubyte* v);
DURNIX_EXPORT void glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
DURNIX_EXPORT void glColor4ubv(const GLubyte* v);
// Components are clamped to 0..255 rather than scaled from the full integer range: 300 becomes
// 255, -5 becomes 0 and 128 stays 128.
DURNIX_EXPORT void glColor3i(GLint red, GLint green, GLint blue);
// Sets unit 0 whichever unit is active. Unit 1 gets its coordinates from glMultiTexCoord2fARB or
// glMTexCoord2fSGIS.
DURNIX_EXPORT void glTexCoord2f(GLfloat s, GLfloat t);
DURNIX_EXPORT void glTexCoord2fv(const GLfloat* v);
// Makes the element's normal, colour and texture coordinates current even when the arrays supply
// no position; only a positioned element is appended to the open batch.
DURNIX_EXPORT void glArrayElement(GLint index);

// Client arrays.
DURNIX_EXPORT void glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
// Under GL rules the array functions note an address in client memory that is read later, when
// elements are drawn, so the memory must stay valid until then.
DURNIX_EXPORT void glNormalPointer(GLenum type, GLsizei stride, const GLvoid* pointer);
DURNIX_EXPORT void glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
DURNIX_EXPORT void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid* pointer);
DURNIX_EXPORT void glEnableClientState(GLenum array);
DURNIX_EXPORT void glDisableClientState(GLenum array);
DURNIX_EXPORT void glDrawArrays(GLenum mode, GLint first, GLsizei count);
DURNIX_EXPORT void glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid* indices);

// Render state.
DURNIX_EXPORT void glEnable(GLenum cap);
DURNIX_EXPORT void glDisable(GLenum cap);
DURNIX_EXPORT GLboolean glIsEnabled(GLenum cap);
DURNIX_EXPORT void glBlendFunc(GLenum source, GLenum destination);
DURNIX_EXPORT void glAlphaFunc(GLenum func, GLclampf reference);
DURNIX_EXPORT void glDepthFunc(GLenum func);
DURNIX_EXPORT void glDepthMask(GLboolean flag);
DURNIX_EXPORT void glDepthRange(GLclampd zNear, GLclampd zFar);
DURNIX_EXPORT void glCullFace(GLenum mode);
DURNIX_EXPORT void glFrontFace(GLenum mode);
DURNIX_EXPORT void glPolygonMode(GLenum face, GLenum mode);
DURNIX_EXPORT void glShadeModel(GLenum mode);
DURNIX_EXPORT void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
DURNIX_EXPORT void glPolygonOffset(GLfloat factor, GLfloat units);
DURNIX_EXPORT void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
DURNIX_EXPORT void glClearDepth(GLclampd depth);
DURNIX_EXPORT void glClear(GLbitfield mask);
DURNIX_EXPORT void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
DURNIX_EXPORT void glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
DURNIX_EXPORT void glReadBuffer(GLenum mode);
DURNIX_EXPORT void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
DURNIX_EXPORT void glTexEnvf(GLenum target, GLenum name, GLfloat value);
DURNIX_EXPORT void glTexEnvi(GLenum target, GLenum name, GLint value);
DURNIX_EXPORT void glTexEnvfv(GLenum target, GLenum name, const GLfloat* values);
DURNIX_EXPORT void glGetTexEnviv(GLenum target, GLenum name, GLint* values);
DURNIX_EXPORT void glTexGeni(GLenum coord, GLenum name, GLint mode);
DURNIX_EXPORT void glTexGenfv(GLenum coord, GLenum name, const GLfloat* plane);
DURNIX_EXPORT void glLightf(GLenum light, GLenum name, GLfloat value);
DURNIX_EXPORT void glLightfv(GLenum light, GLenum name, const GLfloat* values);
DURNIX_EXPORT void glLightModelfv(GLenum name, const GLfloat* values);
DURNIX_EXPORT void glMaterialfv(GLenum face, GLenum name, const GLfloat* values);
DURNIX_EXPORT void glFogf(GLenum name, GLfloat value);
DURNIX_EXPORT void glFogi(GLenum name, GLint value);
DURNIX_EXPORT void glFogfv(GLenum name, const GLfloat* values);

// Matrices.
DURNIX_EXPORT void glMatrixMode(GLenum mode);
DURNIX_EXPORT void glLoadIdentity();
DURNIX_EXPORT void glLoadMatrixf(const GLfloat* m);
// Multiplies on the right of the current matrix, so the transform given last is the first applied
// to a vertex. Swapping a glTranslatef and a glRotatef therefore changes the result.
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
// Kept in a separate field from the unit of glActiveTextureARB; changing one leaves the other as
// it was.
DURNIX_EXPORT void glClientActiveTextureARB(GLenum texture);
DURNIX_EXPORT void glMultiTexCoord2fARB(GLenum texture, GLfloat s, GLfloat t);
DURNIX_EXPORT void glMultiTexCoord2fvARB(GLenum texture, const GLfloat* coords);
DURNIX_EXPORT void glLockArraysEXT(GLint first, GLsizei count);
// Resets the range to first 0 and count 0, the state that stands for no lock.
DURNIX_EXPORT void glUnlockArraysEXT();
DURNIX_EXPORT void glFogCoordPointerEXT(GLenum type, GLsizei stride, const GLvoid* pointer);
DURNIX_EXPORT void glColorTableEXT(GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type, const GLvoid* table);
DURNIX_EXPORT GLboolean glAvailableVertexBufferEXT();
// Returns 0 or -1. Success uses up no slot, so a second call does not yield a different handle.
DURNIX_EXPORT GLint glAllocateVertexBufferEXT(GLsizei size, GLint format, GLboolean preserve);
// Returns null for every handle and size, so a caller must test the pointer before writing.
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
// Without DURNIX_EXPORT these two keep C++ linkage. That does not hinder the lookup, which pairs a
// written name with the function's address and never needs the symbol name.
void glMTexCoord2fSGIS(GLenum texture, GLfloat s, GLfloat t);
