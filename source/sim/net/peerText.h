// A peer's text as the console log shows it: control bytes written as escapes ("\r", "\n",
// "\t", "\x01"), a backslash doubled, and a long text cut after MaxLoggedBytes bytes with a
// mark that gives its whole length. A peer can then neither start a line of its own in the
// log nor fill it with long strings. Only the printed line changes: the text itself goes on
// to the tables and scripts as it came.
#pragma once

#include "platform/types.h"

class PeerText
{
public:
   // Bytes of the peer's text shown before the cut.
   static constexpr U32 MaxLoggedBytes = 128;

   explicit PeerText(const char* text);

   // The text to print; lives as long as this object.
   const char* get() const { return mText; }

private:
   // Four bytes for each escaped byte, and the mark.
   char mText[MaxLoggedBytes * 4 + 48];
};
