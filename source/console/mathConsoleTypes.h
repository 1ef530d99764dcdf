// The console types of the math values (points, rectangles, matrix position and rotation,
// boxes), through which scripts read and write math fields as text.
#pragma once

#include "console/consoleTypes.h"

DefineConsoleType(TypePoint2I)
DefineConsoleType(TypePoint2F)
DefineConsoleType(TypePoint3F)
DefineConsoleType(TypePoint4F)
DefineConsoleType(TypeRectI)
DefineConsoleType(TypeRectF)
DefineConsoleType(TypeMatrixPosition)
DefineConsoleType(TypeMatrixRotation)
DefineConsoleType(TypeBox3F)
