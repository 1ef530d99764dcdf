// Loading the OpenAL library by file name and filling the OpenAL entry-point table from it; the
// audio layer binds when it opens its device and unbinds when it closes it.
#pragma once

// Unbinds, loads the library and binds every core entry, then the EAX entries through the
// library's own lookup. False (everything back on its defaults) when the library does not load
// or lacks a core entry; a missing EAX entry is reported and keeps its default.
bool bindOpenAL();
// Frees the library when loaded and puts every entry back on its default.
void unbindOpenAL();
// Binds the core entries from the loaded library; true when all were found.
bool bindOpenALFunctions();
// Binds the EAX entries through the bound alGetProcAddress; true when both were found.
bool bindOpenALExtensions();
