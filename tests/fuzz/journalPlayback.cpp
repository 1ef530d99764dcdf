// Fuzzes journal playback: the input is a journal file played back one record per frame until
// playback stops. Every dispatched record must be one of the nine kinds with a size that fits
// it; malformed or cut records must stop playback, never crash or read past the record.
#include <cstdint>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "core/fileStream.h"
#include "platform/gameInterface.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

namespace
{
// Checks each record the journal dispatches.
class CheckingGame : public GameInterface
{
public:
   void processEvent(const Event* event) override
   {
      check(isValidEventSize(event->type, event->size));
      if (event->type == ConsoleEventType)
         check(reinterpret_cast<const ConsoleEvent*>(event)->data[event->size - ConsoleEvent::HeaderSize - 1] == 0);
      GameInterface::processEvent(event);
   }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startConsole();
   if (size > 1 << 16)
      return 0;

   // The journal is read by name, so the input goes into an anonymous in-memory file named
   // through /proc: nothing is left on disk, even when the run ends in a crash.
   static const int memoryFile = memfd_create("journalPlayback", 0);
   static const std::string path = "/proc/self/fd/" + std::to_string(memoryFile);
   check(memoryFile >= 0);
   check(ftruncate(memoryFile, 0) == 0);
   check(pwrite(memoryFile, data, size, 0) == ssize_t(size));

   for (bool doBreak : {false, true})
   {
      CheckingGame game;
      check(game.journalPlay(path.c_str(), doBreak));
      // At most one record per frame, and every record takes at least four bytes.
      for (size_t frame = 0; frame <= size / 4 + 1 && game.isJournalReading() && game.isRunning(); frame++)
         game.journalProcess();
      check(!game.isJournalReading() || !game.isRunning());
      GameInterface::getJournalStream()->close();
   }
   return 0;
}
