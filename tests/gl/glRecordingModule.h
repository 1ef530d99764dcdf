// A virtual GL library for the table's tests: every GL, GLU and WGL name of the table answers
// with a function that records its call ("glArrayElement 3"); names can be left out, and the
// extension text, integers and floats the library reports can be set.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "gl/glTypes.h"
#include "winapi/winLibrary.h"

namespace GLRecording
{
// The calls recorded since the last clear, one "name arg arg ..." each.
std::vector<std::string>& calls();
void clear();
// Registers the virtual module `name` with every name of the table but those in `missing`,
// with the context functions under `contextPrefix`; the context's procedure lookup answers
// from the same names. A name of `answers` is served by the test's own function in place of the
// recording one.
void registerModule(const char* name, const char* contextPrefix, std::initializer_list<const char*> missing = {},
                    std::initializer_list<WinSymbol> answers = {});
// What glGetString(GL_EXTENSIONS) answers; null answers null.
void setExtensions(const char* text);
// What glGetIntegerv and glGetFloatv answer for every name.
void setIntegerAnswer(GLint value);
void setFloatAnswer(GLfloat value);
} // namespace GLRecording
