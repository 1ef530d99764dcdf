// Saving a stream to a file and loading one from a file, as the scene's, objects', effects',
// emitters', tile layers' and tile maps' file methods do: each reports its own messages from the
// outcome.
#pragma once

#include "core/resManager.h"
#include "core/stream.h"
#include "sim/simFileWriter.h"

enum class h2dFileOutcome
{
   Done,
   // The file could not be opened (or, for a save, not made or replaced).
   NotOpened,
   // The stream's own save or load failed.
   StreamFailed,
};

// Writes the file at path with save(stream), through a temporary file that replaces the old one
// only when complete.
template <class Save>
h2dFileOutcome h2dSaveFile(const char* path, const Save& save)
{
   bool saved = true;
   const bool written = Sim::writeFileReplacing(path, true, [&](Stream& stream) {
      saved = save(stream);
      return saved;
   });
   if (written)
      return h2dFileOutcome::Done;
   return saved ? h2dFileOutcome::NotOpened : h2dFileOutcome::StreamFailed;
}

// Opens the file at path through the resource manager, finding files written since its last
// scan, and reads it with load(stream).
template <class Load>
h2dFileOutcome h2dLoadFile(const char* path, const Load& load)
{
   Stream* stream = gResourceManager ? gResourceManager->openStreamRescan(path) : nullptr;
   if (!stream)
      return h2dFileOutcome::NotOpened;
   const bool loaded = load(*stream);
   gResourceManager->closeStream(stream);
   return loaded ? h2dFileOutcome::Done : h2dFileOutcome::StreamFailed;
}
