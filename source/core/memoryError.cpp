// The out-of-memory message.
#include "core/memoryError.h"

#include "platform/platformMessageBox.h"

void Memory::showOutOfMemoryMessage()
{
   Platform::messageBoxOk("Halvix Memory Error", "Error allocating memory. Shutting down.\n");
}
