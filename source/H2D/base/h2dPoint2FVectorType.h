// The console type of a list of points (Vector<Point2F>), "TypePoint2FVector": set from "x y x y
// ..." or from separate number arguments, read back as "%.3f %.3f" pairs.
#pragma once

#include "console/consoleTypes.h"

DefineConsoleType(TypePoint2FVector)
