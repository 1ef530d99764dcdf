// The system clipboard's text. The window layer installs the clipboard it reaches through the
// hooks; until then there is no clipboard to open: reading gives the empty string and writing
// fails.
#pragma once

#include "platform/types.h"

namespace Platform
{
// The clipboard's text (UTF-8), valid until the next clipboard call; the empty string when the
// clipboard holds no text or cannot be opened.
const char* getClipboard();
// Puts the text on the clipboard; false when the clipboard cannot be opened.
bool setClipboard(const char* text);
} // namespace Platform

namespace PlatformClipboard
{
struct Hooks
{
   const char* (*get)() = nullptr;
   bool (*set)(const char* text) = nullptr;
};

// Installs the clipboard; a default Hooks removes it. A seam kept on purpose: the clipboard
// belongs to the user's desktop, and what it holds differs between runs and machines.
void setHooks(const Hooks& hooks);
} // namespace PlatformClipboard
