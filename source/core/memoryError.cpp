// The out-of-memory report.
#include "core/memoryError.h"

#include <unistd.h>

#include "platform/log.h"
#include "platform/platformMessageBox.h"

namespace
{
constexpr char Title[] = "Halvix Memory Error";
constexpr char Message[] = "Error allocating memory. Shutting down.\n";

void writeToStderr(const char* text, size_t length)
{
   while (length > 0)
   {
      const ssize_t written = write(STDERR_FILENO, text, length);
      if (written <= 0)
         return;
      text += written;
      length -= size_t(written);
   }
}
} // namespace

void Memory::reportOutOfMemory()
{
   writeToStderr(Title, sizeof(Title) - 1);
   writeToStderr("\n", 1);
   writeToStderr(Message, sizeof(Message) - 1);
   // Waiting for another thread's output could mean waiting for the heap that just failed.
   if (Log::isActive())
      Log::tryErrorf("%s: Error allocating memory. Shutting down.", Title);
   if (Platform::isAttended())
      Platform::messageBoxOk(Title, Message);
}
