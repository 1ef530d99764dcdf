// The system clipboard's text. The window back end reaches the desktop's clipboard.
#pragma once

#include "platform/types.h"

namespace Platform
{
// The clipboard's text (UTF-8) in a script return buffer; the empty string when the clipboard
// holds no text or cannot be opened.
const char* getClipboard();
// Puts the text on the clipboard; false for a null text or when the clipboard cannot be opened.
bool setClipboard(const char* text);
} // namespace Platform
