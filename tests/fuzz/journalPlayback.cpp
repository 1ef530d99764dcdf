// Fuzzes journal playback: the input is a journal file played back one record per frame until
// playback stops. Every dispatched record must be one of the nine kinds with a size that fits
// it; malformed or cut records must stop playback, never crash or read past the record.
#include <cstdint>
#include <cstdio>
#include <string>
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
   FuzzSupport::startStringTable();
   if (size > 1 << 16)
      return 0;

   static const std::string path = "/tmp/journalPlayback-" + std::to_string(getpid()) + ".jrn";
   FILE* file = std::fopen(path.c_str(), "wb");
   check(file != nullptr);
   check(std::fwrite(data, 1, size, file) == size);
   std::fclose(file);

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
