// The library's diagnostics: one line each to the debugger output.
#pragma once

// Writes one formatted line (the format carries its own line end).
void wrapperMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the line (a format that may show the name with %x) the first time a query of that
// kind asks for that name, so that a query a frame makes does not write a line a frame.
void unknownQueryMessage(const char* line, unsigned name);
// Forgets the queries reported, so that a new context reports each once again.
void forgetReportedQueries();
// What an entry point without a body writes: its name and a line end.
void unimplementedEntry(const char* name);
