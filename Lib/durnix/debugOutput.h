// The library's diagnostics: one line each to the debugger output.
#pragma once

// Writes one formatted line (the format carries its own line end).
void wrapperMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// What an entry point without a body writes: its name and a line end.
void unimplementedEntry(const char* name);
