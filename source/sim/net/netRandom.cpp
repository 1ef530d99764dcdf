// Journalled words of the system's random source, and the connect sequence built on them.
#include "sim/net/netRandom.h"

#include <sys/random.h>

#include "platform/journalCalls.h"
#include "platform/platformTime.h"

namespace
{
// A word of the kernel's random source; the real millisecond clock mixed with a counter when
// the source cannot be read (it always can once the system has started).
U32 systemWord()
{
   U32 word = 0;
   if (::getrandom(&word, sizeof(word), 0) == ssize_t(sizeof(word)))
      return word;
   static U32 fallbackCounter = 0;
   return Platform::getRealMilliseconds() * 2654435761u + ++fallbackCounter;
}

bool gSequenceStarted = false;
U32 gLastSequence = 0;
} // namespace

U32 NetRandom::journalledWord()
{
   U32 word = 0;
   if (JournalCalls::isPlaying() && JournalCalls::read(word))
      return word;
   word = systemWord();
   if (JournalCalls::isRecording())
      JournalCalls::write(word);
   return word;
}

U32 NetRandom::nextConnectSequence()
{
   const U32 word = journalledWord();
   if (!gSequenceStarted)
   {
      // Below 2^31, leaving room for many steps before the counter would wrap.
      gSequenceStarted = true;
      gLastSequence = word & 0x7FFFFFFF;
   }
   else
      gLastSequence += 1 + (word & 0xFFFF);
   return gLastSequence;
}
