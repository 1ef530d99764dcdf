// The program's own command-line switches: the informational ones that answer and end the run
// (--help, -h, --version) and -verbose, which shows the engine's routine start-up lines.
#pragma once

#include "platform/types.h"

namespace ProgramOptions
{
// When argument 1 asks for the help text or the version, prints it on stdout and returns
// true: the program then ends without starting anything.
bool answerInformational(S32 argc, const char** argv);
// Whether "-verbose" stands anywhere on the command line.
bool isVerbose(S32 argc, const char** argv);
} // namespace ProgramOptions
