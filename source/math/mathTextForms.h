// The text forms of the math types behind their console types: how a field of each type is set
// from script arguments and given back as text. The console types register one entry of this
// table each.
#pragma once

#include "platform/types.h"

// Size of the script return buffer the text forms are written into.
constexpr U32 MathTextBufferSize = 256;

struct MathTextForm
{
   const char* typeName;  // the console type's name, "TypePoint2I" ...
   const char* className; // the class name the type reports, "Point2I" ...
   U32 elementSize;       // bytes of one value
   // Sets the value from argc texts: one text holds the whole value, several are its separate
   // elements. Returns null when the count was accepted, otherwise the message to print at
   // normal level.
   const char* (*setData)(void* value, S32 argc, const char** argv);
   // Writes the value's text into buffer (size bytes, cut when longer).
   void (*getData)(const void* value, char* buffer, U32 size);
};

enum MathTextFormId
{
   MathTextPoint2I,
   MathTextPoint2F,
   MathTextPoint3F,
   MathTextPoint4F,
   MathTextRectI,
   MathTextRectF,
   MathTextMatrixPosition,
   MathTextMatrixRotation,
   MathTextBox3F,
   MathTextFormCount
};

// Indexed by MathTextFormId.
extern const MathTextForm gMathTextForms[MathTextFormCount];
