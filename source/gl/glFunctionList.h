// The one list of every entry of the GL entry-point table, in table order, group by group.
// Each list takes a macro X(result, name, (parameters), (arguments)) and applies it to every
// entry; glEntryPoints.h turns the lists into the call and library pointers, the stubs, the
// callers' functions and the names the binders look up. The context group is listed by the
// names without their prefix ("CreateContext"): the prefix depends on the library bound.
#pragma once

// Parameter and argument lists of the vector families.
#define GL_PARAMS1(T) (T x)
// The outer parentheses belong to the result: GL_PARAMS2(GLint) becomes (GLint x, GLint y). They
// hide the comma from the preprocessor, so the whole list travels through X as one macro argument.
// Without them the two parameters would count as two arguments and X would be called with the
// wrong number. The two-value form is reached through GL_TYPED, which builds the name GL_PARAMS2
// from its n, so the digit at the end of the name is part of the contract.
#define GL_PARAMS2(T) (T x, T y)
// Besides the families, glScaled, glScalef, glTranslated and glTranslatef use this list directly,
// as they take three plain values but have no array form. glRotated and glRotatef can't use it
// because an angle comes before the vector. An X that applies # straight to its parameter list
// would get the text GL_PARAMS3(GLdouble) rather than the declared parameters, since operands of #
// are not expanded first.
#define GL_PARAMS3(T) (T x, T y, T z)
// Also serves entries whose four values are not a position: glClearAccum, glClearColor,
// glColorMask and glBlendColorEXT. There x, y, z and w simply carry red, green, blue and alpha in
// that order. Only the types and their order matter to the library that is called, so these
// parameter names can stay the same for all of them.
#define GL_PARAMS4(T) (T x, T y, T z, T w)
// The space before the parenthesis matters. It makes this a macro without parameters whose
// replacement text is (x). Written as GL_ARGS1(x) it would become a function-like macro with an
// empty body, and the bare GL_ARGS1 that GL_TYPED produces would stay unexpanded. The GL_PARAMS
// macros are the opposite case: they need the type, so there the parenthesis follows the name
// directly.
#define GL_ARGS1 (x)
// The names must match those in GL_PARAMS2 exactly, in the same order. One list declares the
// parameters of a generated function and the other passes them on, so renaming x or y in just one
// of them leaves the forwarding call with an undeclared name. Swapping them in just one would
// still compile, as both have the same type, but would exchange the coordinates.
#define GL_ARGS2 (x, y)
// No type appears here because an argument list only names values that are already declared. One
// definition therefore serves doubles, floats, ints, shorts, bytes and the unsigned types alike.
// With GL_PARAMS3(GLfloat), an X that writes the name followed by each list in turn gets
// glScalef(GLfloat x, GLfloat y, GLfloat z) for a declaration and glScalef(x, y, z) for a call.
#define GL_ARGS3 (x, y, z)
// Four is the largest count provided, so n in the family macros has to be 1, 2, 3 or 4. Passing 5
// would paste together GL_PARAMS5 and GL_ARGS5, which are not defined here, and the error would
// show up where X is expanded rather than at the family line that caused it. A larger vector needs
// both macros added as a pair.
#define GL_ARGS4 (x, y, z, w)

// Makes two entries for one element type: one taking n values and one taking a pointer, with v
// added to the name. GL_TYPED(X, glColor3, ub, GLubyte, 3) gives glColor3ub with (GLubyte x,
// GLubyte y, GLubyte z), then glColor3ubv with (const GLubyte* v). The pointer type doesn't record
// that n elements are read, so the caller must supply them. n is separate from base because some
// names have no digit: glIndex with d and 1 gives glIndexd. Both entries return void, so functions
// with a result can't be made this way. No semicolon is added; X must bring its own.
#define GL_TYPED(X, base, suffix, T, n)                                                               \
   X(void, base##suffix, GL_PARAMS##n(T), GL_ARGS##n)                                               \
   X(void, base##suffix##v, (const T* v), (v))

// Positions: double, float, int and short, each as values and as an array.
#define GL_DFIS_FAMILY(X, base, n)                                                                    \
   GL_TYPED(X, base, d, GLdouble, n)                                                                  \
   GL_TYPED(X, base, f, GLfloat, n)                                                                   \
   GL_TYPED(X, base, i, GLint, n)                                                                     \
   GL_TYPED(X, base, s, GLshort, n)

// Normals add signed bytes; colours add bytes and the unsigned types.
#define GL_NORMAL_FAMILY(X, base, n)                                                                  \
   GL_TYPED(X, base, b, GLbyte, n)                                                                    \
   GL_DFIS_FAMILY(X, base, n)
// Gives 16 entries for each count: ten from the normal family, then a value and an array form for
// each of the three unsigned types. For glColor3 the order is b, d, f, i, s, ub, ui, us, each
// followed by its v form. That order is the table order, so a type can't be moved or inserted
// without shifting the entries after it. Normals stop at the signed types, and glIndex adds only
// ub by hand to the DFIS family, because OpenGL 1.1 has no other unsigned forms for them.
#define GL_COLOR_FAMILY(X, base, n)                                                                   \
   GL_NORMAL_FAMILY(X, base, n)                                                                       \
   GL_TYPED(X, base, ub, GLubyte, n)                                                                  \
   GL_TYPED(X, base, ui, GLuint, n)                                                                   \
   GL_TYPED(X, base, us, GLushort, n)

// Rectangles can't go through GL_TYPED, because their array form takes two pointers, one for each
// of two opposite corners, where GL_TYPED would declare a single v. Each pointer must lead to two
// elements, an x and a y. GL_RECT(X, s, GLshort) gives glRects(x1, y1, x2, y2) and then
// glRectsv(v1, v2). The base name is fixed here, so only the suffix and the type vary, and the two
// must be changed together: nothing checks that s goes with GLshort.
#define GL_RECT(X, suffix, T)                                                                         \
   X(void, glRect##suffix, (T x1, T y1, T x2, T y2), (x1, y1, x2, y2))                                \
   X(void, glRect##suffix##v, (const T* v1, const T* v2), (v1, v2))

// The OpenGL 1.1 standard: 336 functions.
#define GL_LIST_GL11(X)                                                                               \
   X(void, glAccum, (GLenum op, GLfloat value), (op, value))                                          \
   X(void, glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))                                     \
   X(GLboolean, glAreTexturesResident, (GLsizei n, const GLuint* textures, GLboolean* residences),    \
     (n, textures, residences))                                                                       \
   X(void, glArrayElement, (GLint i), (i))                                                            \
   X(void, glBegin, (GLenum mode), (mode))                                                            \
   X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                         \
   X(void, glBitmap,                                                                                  \
     (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,      \
      const GLubyte* bitmap),                                                                         \
     (width, height, xorig, yorig, xmove, ymove, bitmap))                                             \
   X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                         \
   X(void, glCallList, (GLuint list), (list))                                                         \
   X(void, glCallLists, (GLsizei n, GLenum type, const GLvoid* lists), (n, type, lists))              \
   X(void, glClear, (GLbitfield mask), (mask))                                                        \
   X(void, glClearAccum, GL_PARAMS4(GLfloat), GL_ARGS4)                                               \
   X(void, glClearColor, GL_PARAMS4(GLclampf), GL_ARGS4)                                              \
   X(void, glClearDepth, (GLclampd depth), (depth))                                                   \
   X(void, glClearIndex, (GLfloat c), (c))                                                            \
   X(void, glClearStencil, (GLint s), (s))                                                            \
   X(void, glClipPlane, (GLenum plane, const GLdouble* equation), (plane, equation))                  \
   GL_COLOR_FAMILY(X, glColor3, 3)                                                                    \
   GL_COLOR_FAMILY(X, glColor4, 4)                                                                    \
   X(void, glColorMask, GL_PARAMS4(GLboolean), GL_ARGS4)                                              \
   X(void, glColorMaterial, (GLenum face, GLenum mode), (face, mode))                                 \
   X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),           \
     (size, type, stride, pointer))                                                                   \
   X(void, glCopyPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type),              \
     (x, y, width, height, type))                                                                     \
   X(void, glCopyTexImage1D,                                                                          \
     (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,             \
      GLint border),                                                                                  \
     (target, level, internalFormat, x, y, width, border))                                            \
   X(void, glCopyTexImage2D,                                                                          \
     (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,             \
      GLsizei height, GLint border),                                                                  \
     (target, level, internalFormat, x, y, width, height, border))                                    \
   X(void, glCopyTexSubImage1D,                                                                       \
     (GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width),                    \
     (target, level, xoffset, x, y, width))                                                           \
   X(void, glCopyTexSubImage2D,                                                                       \
     (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,      \
      GLsizei height),                                                                                \
     (target, level, xoffset, yoffset, x, y, width, height))                                          \
   X(void, glCullFace, (GLenum mode), (mode))                                                         \
   X(void, glDeleteLists, (GLuint list, GLsizei range), (list, range))                                \
   X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                      \
   X(void, glDepthFunc, (GLenum func), (func))                                                        \
   X(void, glDepthMask, (GLboolean flag), (flag))                                                     \
   X(void, glDepthRange, (GLclampd zNear, GLclampd zFar), (zNear, zFar))                              \
   X(void, glDisable, (GLenum cap), (cap))                                                            \
   X(void, glDisableClientState, (GLenum array), (array))                                             \
   X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))             \
   X(void, glDrawBuffer, (GLenum mode), (mode))                                                       \
   X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),          \
     (mode, count, type, indices))                                                                    \
   X(void, glDrawPixels,                                                                              \
     (GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid* pixels),               \
     (width, height, format, type, pixels))                                                           \
   X(void, glEdgeFlag, (GLboolean flag), (flag))                                                      \
   X(void, glEdgeFlagPointer, (GLsizei stride, const GLvoid* pointer), (stride, pointer))             \
   X(void, glEdgeFlagv, (const GLboolean* flag), (flag))                                              \
   X(void, glEnable, (GLenum cap), (cap))                                                             \
   X(void, glEnableClientState, (GLenum array), (array))                                              \
   X(void, glEnd, (), ())                                                                             \
   X(void, glEndList, (), ())                                                                         \
   GL_TYPED(X, glEvalCoord1, d, GLdouble, 1)                                                          \
   GL_TYPED(X, glEvalCoord1, f, GLfloat, 1)                                                           \
   GL_TYPED(X, glEvalCoord2, d, GLdouble, 2)                                                          \
   GL_TYPED(X, glEvalCoord2, f, GLfloat, 2)                                                           \
   X(void, glEvalMesh1, (GLenum mode, GLint i1, GLint i2), (mode, i1, i2))                            \
   X(void, glEvalMesh2, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2),                        \
     (mode, i1, i2, j1, j2))                                                                          \
   X(void, glEvalPoint1, (GLint i), (i))                                                              \
   X(void, glEvalPoint2, (GLint i, GLint j), (i, j))                                                  \
   X(void, glFeedbackBuffer, (GLsizei size, GLenum type, GLfloat* buffer), (size, type, buffer))      \
   X(void, glFinish, (), ())                                                                          \
   X(void, glFlush, (), ())                                                                           \
   X(void, glFogf, (GLenum pname, GLfloat param), (pname, param))                                     \
   X(void, glFogfv, (GLenum pname, const GLfloat* params), (pname, params))                           \
   X(void, glFogi, (GLenum pname, GLint param), (pname, param))                                       \
   X(void, glFogiv, (GLenum pname, const GLint* params), (pname, params))                             \
   X(void, glFrontFace, (GLenum mode), (mode))                                                        \
   X(void, glFrustum,                                                                                 \
     (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar),   \
     (left, right, bottom, top, zNear, zFar))                                                         \
   X(GLuint, glGenLists, (GLsizei range), (range))                                                    \
   X(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))                               \
   X(void, glGetBooleanv, (GLenum pname, GLboolean* params), (pname, params))                         \
   X(void, glGetClipPlane, (GLenum plane, GLdouble* equation), (plane, equation))                     \
   X(void, glGetDoublev, (GLenum pname, GLdouble* params), (pname, params))                           \
   X(GLenum, glGetError, (), ())                                                                      \
   X(void, glGetFloatv, (GLenum pname, GLfloat* params), (pname, params))                             \
   X(void, glGetIntegerv, (GLenum pname, GLint* params), (pname, params))                             \
   X(void, glGetLightfv, (GLenum light, GLenum pname, GLfloat* params), (light, pname, params))       \
   X(void, glGetLightiv, (GLenum light, GLenum pname, GLint* params), (light, pname, params))         \
   X(void, glGetMapdv, (GLenum target, GLenum query, GLdouble* v), (target, query, v))                \
   X(void, glGetMapfv, (GLenum target, GLenum query, GLfloat* v), (target, query, v))                 \
   X(void, glGetMapiv, (GLenum target, GLenum query, GLint* v), (target, query, v))                   \
   X(void, glGetMaterialfv, (GLenum face, GLenum pname, GLfloat* params), (face, pname, params))      \
   X(void, glGetMaterialiv, (GLenum face, GLenum pname, GLint* params), (face, pname, params))        \
   X(void, glGetPixelMapfv, (GLenum map, GLfloat* values), (map, values))                             \
   X(void, glGetPixelMapuiv, (GLenum map, GLuint* values), (map, values))                             \
   X(void, glGetPixelMapusv, (GLenum map, GLushort* values), (map, values))                           \
   X(void, glGetPointerv, (GLenum pname, GLvoid** params), (pname, params))                           \
   X(void, glGetPolygonStipple, (GLubyte* mask), (mask))                                              \
   X(const GLubyte*, glGetString, (GLenum name), (name))                                              \
   X(void, glGetTexEnvfv, (GLenum target, GLenum pname, GLfloat* params), (target, pname, params))    \
   X(void, glGetTexEnviv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))      \
   X(void, glGetTexGendv, (GLenum coord, GLenum pname, GLdouble* params), (coord, pname, params))     \
   X(void, glGetTexGenfv, (GLenum coord, GLenum pname, GLfloat* params), (coord, pname, params))      \
   X(void, glGetTexGeniv, (GLenum coord, GLenum pname, GLint* params), (coord, pname, params))        \
   X(void, glGetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels),    \
     (target, level, format, type, pixels))                                                           \
   X(void, glGetTexLevelParameterfv, (GLenum target, GLint level, GLenum pname, GLfloat* params),     \
     (target, level, pname, params))                                                                  \
   X(void, glGetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint* params),       \
     (target, level, pname, params))                                                                  \
   X(void, glGetTexParameterfv, (GLenum target, GLenum pname, GLfloat* params),                       \
     (target, pname, params))                                                                         \
   X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params),                         \
     (target, pname, params))                                                                         \
   X(void, glHint, (GLenum target, GLenum mode), (target, mode))                                      \
   X(void, glIndexMask, (GLuint mask), (mask))                                                        \
   X(void, glIndexPointer, (GLenum type, GLsizei stride, const GLvoid* pointer),                      \
     (type, stride, pointer))                                                                         \
   GL_DFIS_FAMILY(X, glIndex, 1)                                                                      \
   GL_TYPED(X, glIndex, ub, GLubyte, 1)                                                               \
   X(void, glInitNames, (), ())                                                                       \
   X(void, glInterleavedArrays, (GLenum format, GLsizei stride, const GLvoid* pointer),               \
     (format, stride, pointer))                                                                       \
   X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                                     \
   X(GLboolean, glIsList, (GLuint list), (list))                                                      \
   X(GLboolean, glIsTexture, (GLuint texture), (texture))                                             \
   X(void, glLightModelf, (GLenum pname, GLfloat param), (pname, param))                              \
   X(void, glLightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                    \
   X(void, glLightModeli, (GLenum pname, GLint param), (pname, param))                                \
   X(void, glLightModeliv, (GLenum pname, const GLint* params), (pname, params))                      \
   X(void, glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))              \
   X(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))    \
   X(void, glLighti, (GLenum light, GLenum pname, GLint param), (light, pname, param))                \
   X(void, glLightiv, (GLenum light, GLenum pname, const GLint* params), (light, pname, params))      \
   X(void, glLineStipple, (GLint factor, GLushort pattern), (factor, pattern))                        \
   X(void, glLineWidth, (GLfloat width), (width))                                                     \
   X(void, glListBase, (GLuint base), (base))                                                         \
   X(void, glLoadIdentity, (), ())                                                                    \
   X(void, glLoadMatrixd, (const GLdouble* m), (m))                                                   \
   X(void, glLoadMatrixf, (const GLfloat* m), (m))                                                    \
   X(void, glLoadName, (GLuint name), (name))                                                         \
   X(void, glLogicOp, (GLenum opcode), (opcode))                                                      \
   X(void, glMap1d,                                                                                   \
     (GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble* points),    \
     (target, u1, u2, stride, order, points))                                                         \
   X(void, glMap1f,                                                                                   \
     (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat* points),       \
     (target, u1, u2, stride, order, points))                                                         \
   X(void, glMap2d,                                                                                   \
     (GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2, \
      GLint vstride, GLint vorder, const GLdouble* points),                                           \
     (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points))                              \
   X(void, glMap2f,                                                                                   \
     (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,     \
      GLint vstride, GLint vorder, const GLfloat* points),                                            \
     (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points))                              \
   X(void, glMapGrid1d, (GLint un, GLdouble u1, GLdouble u2), (un, u1, u2))                           \
   X(void, glMapGrid1f, (GLint un, GLfloat u1, GLfloat u2), (un, u1, u2))                             \
   X(void, glMapGrid2d, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2),     \
     (un, u1, u2, vn, v1, v2))                                                                        \
   X(void, glMapGrid2f, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2),         \
     (un, u1, u2, vn, v1, v2))                                                                        \
   X(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))             \
   X(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))   \
   X(void, glMateriali, (GLenum face, GLenum pname, GLint param), (face, pname, param))               \
   X(void, glMaterialiv, (GLenum face, GLenum pname, const GLint* params), (face, pname, params))     \
   X(void, glMatrixMode, (GLenum mode), (mode))                                                       \
   X(void, glMultMatrixd, (const GLdouble* m), (m))                                                   \
   X(void, glMultMatrixf, (const GLfloat* m), (m))                                                    \
   X(void, glNewList, (GLuint list, GLenum mode), (list, mode))                                       \
   GL_NORMAL_FAMILY(X, glNormal3, 3)                                                                  \
   X(void, glNormalPointer, (GLenum type, GLsizei stride, const GLvoid* pointer),                     \
     (type, stride, pointer))                                                                         \
   X(void, glOrtho,                                                                                   \
     (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar),   \
     (left, right, bottom, top, zNear, zFar))                                                         \
   X(void, glPassThrough, (GLfloat token), (token))                                                   \
   X(void, glPixelMapfv, (GLenum map, GLsizei mapsize, const GLfloat* values), (map, mapsize, values))\
   X(void, glPixelMapuiv, (GLenum map, GLsizei mapsize, const GLuint* values), (map, mapsize, values))\
   X(void, glPixelMapusv, (GLenum map, GLsizei mapsize, const GLushort* values),                      \
     (map, mapsize, values))                                                                          \
   X(void, glPixelStoref, (GLenum pname, GLfloat param), (pname, param))                              \
   X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                \
   X(void, glPixelTransferf, (GLenum pname, GLfloat param), (pname, param))                           \
   X(void, glPixelTransferi, (GLenum pname, GLint param), (pname, param))                             \
   X(void, glPixelZoom, (GLfloat xfactor, GLfloat yfactor), (xfactor, yfactor))                       \
   X(void, glPointSize, (GLfloat size), (size))                                                       \
   X(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))                                   \
   X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                         \
   X(void, glPolygonStipple, (const GLubyte* mask), (mask))                                           \
   X(void, glPopAttrib, (), ())                                                                       \
   X(void, glPopClientAttrib, (), ())                                                                 \
   X(void, glPopMatrix, (), ())                                                                       \
   X(void, glPopName, (), ())                                                                         \
   X(void, glPrioritizeTextures, (GLsizei n, const GLuint* textures, const GLclampf* priorities),     \
     (n, textures, priorities))                                                                       \
   X(void, glPushAttrib, (GLbitfield mask), (mask))                                                   \
   X(void, glPushClientAttrib, (GLbitfield mask), (mask))                                             \
   X(void, glPushMatrix, (), ())                                                                      \
   X(void, glPushName, (GLuint name), (name))                                                         \
   GL_DFIS_FAMILY(X, glRasterPos2, 2)                                                                 \
   GL_DFIS_FAMILY(X, glRasterPos3, 3)                                                                 \
   GL_DFIS_FAMILY(X, glRasterPos4, 4)                                                                 \
   X(void, glReadBuffer, (GLenum mode), (mode))                                                       \
   X(void, glReadPixels,                                                                              \
     (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels),   \
     (x, y, width, height, format, type, pixels))                                                     \
   GL_RECT(X, d, GLdouble)                                                                            \
   GL_RECT(X, f, GLfloat)                                                                             \
   GL_RECT(X, i, GLint)                                                                               \
   GL_RECT(X, s, GLshort)                                                                             \
   X(GLint, glRenderMode, (GLenum mode), (mode))                                                      \
   X(void, glRotated, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z), (angle, x, y, z))         \
   X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))             \
   X(void, glScaled, GL_PARAMS3(GLdouble), GL_ARGS3)                                                  \
   X(void, glScalef, GL_PARAMS3(GLfloat), GL_ARGS3)                                                   \
   X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))       \
   X(void, glSelectBuffer, (GLsizei size, GLuint* buffer), (size, buffer))                            \
   X(void, glShadeModel, (GLenum mode), (mode))                                                       \
   X(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))                   \
   X(void, glStencilMask, (GLuint mask), (mask))                                                      \
   X(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))              \
   GL_DFIS_FAMILY(X, glTexCoord1, 1)                                                                  \
   GL_DFIS_FAMILY(X, glTexCoord2, 2)                                                                  \
   GL_DFIS_FAMILY(X, glTexCoord3, 3)                                                                  \
   GL_DFIS_FAMILY(X, glTexCoord4, 4)                                                                  \
   X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),       \
     (size, type, stride, pointer))                                                                   \
   X(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))           \
   X(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params)) \
   X(void, glTexEnvi, (GLenum target, GLenum pname, GLint param), (target, pname, param))             \
   X(void, glTexEnviv, (GLenum target, GLenum pname, const GLint* params), (target, pname, params))   \
   X(void, glTexGend, (GLenum coord, GLenum pname, GLdouble param), (coord, pname, param))            \
   X(void, glTexGendv, (GLenum coord, GLenum pname, const GLdouble* params), (coord, pname, params))  \
   X(void, glTexGenf, (GLenum coord, GLenum pname, GLfloat param), (coord, pname, param))             \
   X(void, glTexGenfv, (GLenum coord, GLenum pname, const GLfloat* params), (coord, pname, params))   \
   X(void, glTexGeni, (GLenum coord, GLenum pname, GLint param), (coord, pname, param))               \
   X(void, glTexGeniv, (GLenum coord, GLenum pname, const GLint* params), (coord, pname, params))     \
   X(void, glTexImage1D,                                                                              \
     (GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format,   \
      GLenum type, const GLvoid* pixels),                                                             \
     (target, level, internalformat, width, border, format, type, pixels))                            \
   X(void, glTexImage2D,                                                                              \
     (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,  \
      GLenum format, GLenum type, const GLvoid* pixels),                                              \
     (target, level, internalformat, width, height, border, format, type, pixels))                    \
   X(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))     \
   X(void, glTexParameterfv, (GLenum target, GLenum pname, const GLfloat* params),                    \
     (target, pname, params))                                                                         \
   X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))       \
   X(void, glTexParameteriv, (GLenum target, GLenum pname, const GLint* params),                      \
     (target, pname, params))                                                                         \
   X(void, glTexSubImage1D,                                                                           \
     (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,           \
      const GLvoid* pixels),                                                                          \
     (target, level, xoffset, width, format, type, pixels))                                           \
   X(void, glTexSubImage2D,                                                                           \
     (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,        \
      GLenum format, GLenum type, const GLvoid* pixels),                                              \
     (target, level, xoffset, yoffset, width, height, format, type, pixels))                          \
   X(void, glTranslated, GL_PARAMS3(GLdouble), GL_ARGS3)                                              \
   X(void, glTranslatef, GL_PARAMS3(GLfloat), GL_ARGS3)                                               \
   GL_DFIS_FAMILY(X, glVertex2, 2)                                                                    \
   GL_DFIS_FAMILY(X, glVertex3, 3)                                                                    \
   GL_DFIS_FAMILY(X, glVertex4, 4)                                                                    \
   X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),          \
     (size, type, stride, pointer))                                                                   \
   X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// The vertex-buffer extension of the Direct3D device's library: bound with the OpenGL 1.1
// functions, and silently left on their stubs by every library that lacks them.
#define GL_LIST_VERTEX_BUFFER(X)                                                                      \
   X(GLboolean, glAvailableVertexBufferEXT, (), ())                                                   \
   X(GLint, glAllocateVertexBufferEXT, (GLsizei size, GLint format, GLboolean preserve),              \
     (size, format, preserve))                                                                        \
   X(void*, glLockVertexBufferEXT, (GLint handle, GLsizei size), (handle, size))                      \
   X(void, glUnlockVertexBufferEXT, (GLint handle), (handle))                                         \
   X(void, glSetVertexBufferEXT, (GLint handle), (handle))                                            \
   X(void, glOffsetVertexBufferEXT, (GLint handle, GLuint offset), (handle, offset))                  \
   X(void, glFillVertexBufferEXT, (GLint handle, GLint first, GLsizei count), (handle, first, count)) \
   X(void, glFreeVertexBufferEXT, (GLint handle), (handle))

// The GL extension functions, bound through the context's procedure lookup when the extension
// they belong to is advertised (see glExtensions.cpp for which extension binds which).
#define GL_LIST_EXTENSIONS(X)                                                                         \
   X(void, glColorTableEXT,                                                                           \
     (GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,                \
      const GLvoid* table),                                                                           \
     (target, internalFormat, width, format, type, table))                                            \
   X(void, glLockArraysEXT, (GLint first, GLsizei count), (first, count))                             \
   X(void, glUnlockArraysEXT, (), ())                                                                 \
   X(void, glActiveTextureARB, (GLenum texture), (texture))                                           \
   X(void, glClientActiveTextureARB, (GLenum texture), (texture))                                     \
   X(void, glMultiTexCoord2fARB, (GLenum texture, GLfloat s, GLfloat t), (texture, s, t))             \
   X(void, glMultiTexCoord2fvARB, (GLenum texture, const GLfloat* v), (texture, v))                   \
   X(void, glBlendColorEXT, GL_PARAMS4(GLclampf), GL_ARGS4)                                           \
   X(void, glBlendEquationEXT, (GLenum mode), (mode))                                                 \
   X(void, glFogCoordfEXT, (GLfloat coord), (coord))                                                  \
   X(void, glFogCoordPointerEXT, (GLenum type, GLsizei stride, const GLvoid* pointer),                \
     (type, stride, pointer))                                                                         \
   X(void, glCompressedTexImage3DARB,                                                                 \
     (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,               \
      GLsizei depth, GLint border, GLsizei imageSize, const GLvoid* data),                            \
     (target, level, internalFormat, width, height, depth, border, imageSize, data))                  \
   X(void, glCompressedTexImage2DARB,                                                                 \
     (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border, \
      GLsizei imageSize, const GLvoid* data),                                                         \
     (target, level, internalFormat, width, height, border, imageSize, data))                         \
   X(void, glCompressedTexImage1DARB,                                                                 \
     (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLint border,                 \
      GLsizei imageSize, const GLvoid* data),                                                         \
     (target, level, internalFormat, width, border, imageSize, data))                                 \
   X(void, glCompressedTexSubImage3DARB,                                                              \
     (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,         \
      GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const GLvoid* data),           \
     (target, level, xoffset, yoffset, zoffset, width, height, depth, format, imageSize, data))       \
   X(void, glCompressedTexSubImage2DARB,                                                              \
     (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,        \
      GLenum format, GLsizei imageSize, const GLvoid* data),                                          \
     (target, level, xoffset, yoffset, width, height, format, imageSize, data))                       \
   X(void, glCompressedTexSubImage1DARB,                                                              \
     (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLsizei imageSize,     \
      const GLvoid* data),                                                                            \
     (target, level, xoffset, width, format, imageSize, data))                                        \
   X(void, glGetCompressedTexImageARB, (GLenum target, GLint level, GLvoid* image),                   \
     (target, level, image))                                                                          \
   X(void, glVertexArrayRangeNV, (GLsizei length, const GLvoid* pointer), (length, pointer))          \
   X(void, glFlushVertexArrayRangeNV, (), ())                                                         \
   X(void*, wglAllocateMemoryNV, (GLsizei size, GLfloat readFrequency, GLfloat writeFrequency,        \
                                  GLfloat priority),                                                  \
     (size, readFrequency, writeFrequency, priority))                                                 \
   X(void, wglFreeMemoryNV, (void* pointer), (pointer))

// The utility functions from the GLU library, limited to projection set-up, coordinate conversion,
// image scaling and mipmap building. Unlike the context group, they are listed under their full
// names. gluProject and gluUnProject mirror each other: object and window coordinates change
// places around the same model, projection and viewport arguments, so the two are easy to mix up
// when editing. Their GLint results also read differently from those of the image functions:
// GL_TRUE means success for the conversions, while gluScaleImage and the mipmap builders return
// zero for success and an error code otherwise.
#define GL_LIST_GLU(X)                                                                                \
   X(void, gluOrtho2D, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top),                \
     (left, right, bottom, top))                                                                      \
   X(void, gluPerspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar),           \
     (fovy, aspect, zNear, zFar))                                                                     \
   X(void, gluPickMatrix, (GLdouble x, GLdouble y, GLdouble width, GLdouble height, GLint* viewport), \
     (x, y, width, height, viewport))                                                                 \
   X(void, gluLookAt,                                                                                 \
     (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,                \
      GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ),                                    \
     (eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ))                                    \
   X(GLint, gluProject,                                                                               \
     (GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection, \
      const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ),                         \
     (objX, objY, objZ, model, projection, viewport, winX, winY, winZ))                               \
   X(GLint, gluUnProject,                                                                             \
     (GLdouble winX, GLdouble winY, GLdouble winZ, const GLdouble* model, const GLdouble* projection, \
      const GLint* viewport, GLdouble* objX, GLdouble* objY, GLdouble* objZ),                         \
     (winX, winY, winZ, model, projection, viewport, objX, objY, objZ))                               \
   X(GLint, gluScaleImage,                                                                            \
     (GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,                \
      GLint widthOut, GLint heightOut, GLenum typeOut, void* dataOut),                                \
     (format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))              \
   X(GLint, gluBuild1DMipmaps,                                                                        \
     (GLenum target, GLint components, GLint width, GLenum format, GLenum type, const void* data),    \
     (target, components, width, format, type, data))                                                 \
   X(GLint, gluBuild2DMipmaps,                                                                        \
     (GLenum target, GLint components, GLint width, GLint height, GLenum format, GLenum type,         \
      const void* data),                                                                              \
     (target, components, width, height, format, type, data))

// The context functions, named without the prefix of the library they come from.
#define GL_LIST_CONTEXT(X)                                                                            \
   X(BOOL, CopyContext, (HGLRC source, HGLRC destination, UINT mask), (source, destination, mask))    \
   X(HGLRC, CreateContext, (HDC dc), (dc))                                                            \
   X(BOOL, DeleteContext, (HGLRC context), (context))                                                 \
   X(HGLRC, GetCurrentContext, (), ())                                                                \
   X(HDC, GetCurrentDC, (), ())                                                                       \
   X(PROC, GetProcAddress, (const char* name), (name))                                                \
   X(BOOL, MakeCurrent, (HDC dc, HGLRC context), (dc, context))                                       \
   X(BOOL, ShareLists, (HGLRC first, HGLRC second), (first, second))                                  \
   X(BOOL, DescribeLayerPlane,                                                                        \
     (HDC dc, int32_t format, int32_t layer, UINT size, LAYERPLANEDESCRIPTOR* descriptor),            \
     (dc, format, layer, size, descriptor))

// Pixel formats and the buffer swap, under these names for every library.
#define GL_LIST_WGL(X)                                                                                \
   X(int32_t, wglChoosePixelFormat, (HDC dc, const PIXELFORMATDESCRIPTOR* descriptor), (dc, descriptor)) \
   X(int32_t, wglDescribePixelFormat,                                                                 \
     (HDC dc, int32_t format, UINT size, PIXELFORMATDESCRIPTOR* descriptor),                          \
     (dc, format, size, descriptor))                                                                  \
   X(int32_t, wglGetPixelFormat, (HDC dc), (dc))                                                      \
   X(BOOL, wglSetPixelFormat, (HDC dc, int32_t format, const PIXELFORMATDESCRIPTOR* descriptor),      \
     (dc, format, descriptor))                                                                        \
   X(BOOL, wglSwapBuffers, (HDC dc), (dc))

// WGL extension functions: one pointer each, bound through the context's lookup on request.
#define GL_LIST_WGL_EXTENSIONS(X)                                                                     \
   X(const char*, wglGetExtensionsStringARB, (HDC dc), (dc))                                          \
   X(BOOL, wglSwapIntervalEXT, (int32_t interval), (interval))                                        \
   X(int32_t, wglGetSwapIntervalEXT, (), ())                                                          \
   X(BOOL, wglGetDeviceGammaRamp3DFX, (HDC dc, void* ramp), (dc, ramp))                               \
   X(BOOL, wglSetDeviceGammaRamp3DFX, (HDC dc, void* ramp), (dc, ramp))
