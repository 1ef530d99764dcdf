// Splitting a command line into arguments, honouring double quotes: the program's own command
// line and the lines of processes it starts.
#pragma once

#include "core/vector.h"

namespace CommandLine
{
// Appends each argument of the line to the list, each a NUL-terminated copy in a block of its
// own from the memory manager. Arguments are separated by white space outside double quotes;
// an argument's leading quote and a quote just before its end are dropped, other quotes stay.
// "" gives an empty argument; a lone quote at the very end gives none.
void split(const char* line, Vector<char*>& arguments);
// Frees the arguments from index first on and empties the list.
void freeArguments(Vector<char*>& arguments, U32 first = 0);
} // namespace CommandLine
