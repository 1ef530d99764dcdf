// The writable-path gate of script file writes (see scriptFileAccess.h).
#include "console/scriptFileAccess.h"

#include "console/console.h"
#include "core/resManager.h"

bool ScriptFileAccess::checkWritable(const char* function, const char* path)
{
   if (gResourceManager && gResourceManager->isWritablePath(path))
      return true;
   Con::errorf(ConsoleLogEntry::Script, "%s: %s is not a writable path.", function, path);
   return false;
}
