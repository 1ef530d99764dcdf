// Saving a stream to a file and loading one from a file, as the scene's, objects', effects',
// emitters', tile layers' and tile maps' file methods do, each with its own warnings.
#pragma once

#include "H2D/base/h2dObjectStream.h"
#include "console/console.h"
#include "core/readingFile.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "sim/simFileWriter.h"

// The warnings of a failed file save or load; each may name the file with one "%s".
struct h2dFileWarnings
{
   // The file could not be opened (or, for a save, not made or replaced).
   const char* notOpened;
   // The stream's own save or load failed.
   const char* streamFailed;
};

// Writes the file at path with save(stream), through a temporary file that replaces the old one
// only when complete; whether it was written, after the warning that fits when not.
template <class Save>
bool h2dSaveFile(const char* path, const h2dFileWarnings& warnings, const Save& save)
{
   bool saved = true;
   const bool written = Sim::writeFileReplacing(path, true, [&](Stream& stream) {
      saved = save(stream);
      return saved;
   });
   if (!written)
      Con::warnf(saved ? warnings.notOpened : warnings.streamFailed, path);
   return written;
}

// Opens the file at path through the resource manager, finding files written since its last
// scan, and reads it with load(stream), naming the file to the readers' size checks; whether it
// loaded, after the warning that fits when not.
template <class Load>
bool h2dLoadFile(const char* path, const h2dFileWarnings& warnings, const Load& load)
{
   Stream* stream = gResourceManager ? gResourceManager->openStreamRescan(path) : nullptr;
   if (!stream)
   {
      Con::warnf(warnings.notOpened, path);
      return false;
   }
   const ReadingFile naming(path);
   const bool loaded = load(*stream);
   gResourceManager->closeStream(stream);
   if (!loaded)
      Con::warnf(warnings.streamFailed, path);
   return loaded;
}
