// ReplacementFile: a file written beside its target and put in the target's place by one rename
// once every byte is written, so a failed write never loses the old file. The file is created
// under a fresh name in the target's folder, exclusively and never through a link, so a name
// planted there beforehand (a symlink to another file) is never opened.
#pragma once

#include "core/fileStream.h"
#include "platform/platformPath.h"

class ReplacementFile
{
public:
   ReplacementFile();
   // Deletes the file when it was not committed.
   ~ReplacementFile();
   ReplacementFile(const ReplacementFile&) = delete;
   ReplacementFile& operator=(const ReplacementFile&) = delete;

   // Creates the file for target (a bare name is a file in the working folder), with the
   // target's permissions when it exists and 0600 otherwise. who names the caller in the
   // error printed on failure.
   bool create(const char* target, const char* who);
   // The stream to write through while the file is open.
   FileStream& getStream() { return mStream; }
   // The target as a full path.
   const char* getTarget() const { return mTarget; }
   // Writes the last bytes and renames the file over the target, which the resource manager
   // then knows with its new size. False, with the target untouched and the file deleted,
   // when a write failed or the rename did.
   bool commit();
   // Deletes the file; the target stays as it was.
   void discard();

private:
   FileStream mStream;
   char mTarget[Platform::MaxPathLength + 1];
   char mTemporary[Platform::MaxPathLength + 1];
   const char* mWho;
   bool mCreated;
};
