// File: the platform file under every file stream. It opens a path in one of four access
// modes, reads, writes, moves and reports its position and size, and keeps a status code that
// every later operation returns once something went wrong, until the file is opened again.
#pragma once

#include "platform/types.h"

class File
{
public:
   // The same six values streams use (IllegalCall, 3, belongs to streams alone).
   enum FileStatus
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      Closed = 4,
      UnknownError = 5,
   };

   enum AccessMode
   {
      Read = 0,        // an existing file; others may read and write it meanwhile
      Write = 1,       // created or truncated, not shared
      ReadWrite = 2,   // opened or created, not shared
      WriteAppend = 3, // opened or created, not shared, positioned at its end
   };

   enum Capability
   {
      FileRead = 1,
      FileWrite = 2,
   };

   // Sizes and positions stay within the signed 32-bit range: larger files are refused.
   static constexpr U32 MaxSize = U32(S32_MAX);

   File();
   virtual ~File();
   File(const File&) = delete;
   File& operator=(const File&) = delete;

   FileStatus open(const char* path, AccessMode mode);
   // Creates a new file for reading and writing with the given permission bits: fails when
   // anything (a file or a link) already has the name, so the file opened is always the one
   // made here.
   FileStatus createExclusive(const char* path, U32 permissions);
   FileStatus close();
   // Reads size bytes; fewer (the end of the file) gives EOS. bytesRead gets the count.
   FileStatus read(U32 size, char* destination, U32* bytesRead = nullptr);
   FileStatus write(U32 size, const char* source, U32* bytesWritten = nullptr);
   // Moves to position from the start (absolute) or from the current position; EOS when the
   // new position is at or past the end.
   FileStatus setPosition(S32 position, bool absolute = true);
   U32 getPosition() const;
   // The size while the status is Ok or EOS, else 0.
   U32 getSize() const;

   FileStatus getStatus() const { return mStatus; }
   bool hasCapability(Capability capability) const { return (mCapabilities & capability) != 0; }

private:
   // Stores and returns the status that the last failed system call's error maps to.
   FileStatus setStatusFromError(int error);
   // Refuses an operation that would take the file past MaxSize.
   FileStatus refuseTooLarge(const char* operation);

   int mHandle;
   FileStatus mStatus;
   S32 mCapabilities;
};
