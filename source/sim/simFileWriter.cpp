// Writing a file through a replacement file that takes its place only when complete.
#include "sim/simFileWriter.h"

#include "console/console.h"
#include "core/replacementFile.h"
#include "core/resManager.h"

// Refuses a bad request before any file is made, then hands body the replacement's stream and
// commits only after body returns true.
bool Sim::writeFileReplacing(const char* path, bool checkWritable, bool (*body)(Stream& stream, void* context),
                             void* context)
{
   if (!gResourceManager)
   {
      // The path is not tested until later, so a null one is printed as empty text.
      Con::errorf("Sim::writeFileReplacing - there is no resource manager to write %s.", path ? path : "");
      return false;
   }
   if (!path || !*path)
      return false;
   if (checkWritable && !gResourceManager->isWritablePath(path))
   {
      Con::errorf("Sim::writeFileReplacing - %s is not a writable path.", path);
      return false;
   }
   ReplacementFile file;
   if (!file.create(path, "Sim::writeFileReplacing"))
      return false;
   if (!body(file.getStream(), context))
   {
      Con::errorf("Sim::writeFileReplacing - writing %s failed; the old file is kept.", path);
      return false;
   }
   // Success of body is not enough: the result of the commit is what the caller gets.
   return file.commit();
}
