// What the 2D engine's script functions share: results formatted into return buffers of the size
// they need, and the default scene graph that scene objects added to no graph join.
#pragma once

#include "platform/types.h"

class SimObject;

// The engine version scripts read with getH2DVersion.
constexpr const char* H2D_VERSION_TEXT = "v1.7.5";

// Formats into a console return buffer made as long as the text; answers the buffer.
const char* h2dFormatResult(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Walking the elements of a list text (separated by blanks, tabs or newlines): the first
// element, and the element after the one given; both point at the terminating 0 when none is left.
const char* h2dFirstElement(const char* text);
const char* h2dNextElement(const char* element);

