// Completion of a partly typed word of a console input line: global variables, global
// functions and the methods of a named object, cycling through the candidates in
// alphabetical order on repeated requests.
#pragma once

#include "platform/types.h"

namespace Con
{
// Longest line the completion state remembers, its terminator included.
constexpr U32 MaxCompletionBufferSize = 4096;

// Completes the word before the cursor of inputBuffer in place and returns the new cursor. The
// buffer holds at least maxResultLength + 1 bytes; the result, its terminator not counted,
// stays within maxResultLength (capped at MaxCompletionBufferSize - 1). A request on the line
// the previous request returned cycles to the next candidate (forward) or the previous one.
U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab);

// The choice rule shared by every candidate source: true when candidate is a better
// completion of prevText than bestMatch (none when there is no best yet). candidate must
// share the first baseLen characters of prevText, letter case ignored.
bool canTabComplete(const char* prevText, const char* bestMatch, const char* candidate, S32 baseLen,
                    bool forward);
} // namespace Con
