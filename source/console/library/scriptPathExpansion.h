// Script file names: "./" (the running script's folder) and "~/" (its top folder) expanded
// relative to the script that is running, the expansion with mod roots that always gives a
// full path, and the collapse of a full path back to a short one for saving.
#pragma once

#include "platform/types.h"

namespace Con
{
// Expands name relative to the running script into buffer (size bytes). With no script
// running the name is copied unchanged. False, with a console error and an empty buffer, when
// the result does not fit or the running script has no folder.
bool expandOldScriptFilename(char* buffer, U32 size, const char* name);
// Expands name to a full path: '.' names against the running script's folder, '~' names
// against its mod folder, others against the working folder. Always true.
bool expandScriptFilename(char* buffer, U32 size, const char* name);
// The path relative to the working folder, or else to the startup folder, when it lies below
// one of them; else the path unchanged. Cut to fit the buffer; always true.
bool collapseScriptFilename(char* buffer, U32 size, const char* path);
} // namespace Con

// The two expansions for a given running script, behind the Con functions above (which pass
// the code block that is executing). A null script name means that no script is running.
namespace ScriptPath
{
bool expandOld(char* buffer, U32 size, const char* name, const char* scriptName);
bool expand(char* buffer, U32 size, const char* name, const char* scriptFullPath, const char* scriptModPath);
} // namespace ScriptPath
