// Script variables as the layers below the console read them, through the reader the console
// installs when the program loads; without one every read sees an unset variable (the empty
// text, the caller's default). The text-to-value rules are the console's own: its typed reads
// use the same two conversions.
#pragma once

#include "platform/types.h"

namespace ScriptVariables
{
// Returns a global variable's text by name ('$' optional), never null.
typedef const char* (*Reader)(const char* name);
// nullptr takes the reader away.
void setReader(Reader reader);

// The variable's text; "" while no reader is installed.
const char* getVariable(const char* name);
bool getBoolVariable(const char* name, bool defaultValue);
S32 getIntVariable(const char* name, S32 defaultValue);

// A variable's text as a value: the default for the empty text, else as strToBool and strToInt.
bool toBool(const char* text, bool defaultValue);
S32 toInt(const char* text, S32 defaultValue);
} // namespace ScriptVariables
