// File on POSIX descriptors. Sharing follows the access modes: a read handle takes a shared
// lock, so readers open the same file side by side, while every writing mode takes an
// exclusive lock; a conflict fails the open as a sharing violation. Paths are UTF-8 with '/'
// separators already, so they pass to the system as they are.
#include "platform/platformFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "platform/platformAssert.h"

namespace
{
// The errors that stand for a missing file, too many open files, a bad handle, a sharing
// conflict or a full disk are I/O errors; everything else is an unknown error.
File::FileStatus statusForError(int error)
{
   switch (error)
   {
   case ENOENT:
   case EMFILE:
   case ENFILE:
   case EBADF:
   case EWOULDBLOCK:
   case ETXTBSY:
   case ENOSPC:
   case EDQUOT:
      return File::IOError;
   default:
      return File::UnknownError;
   }
}

int openFlags(File::AccessMode mode)
{
   switch (mode)
   {
   case File::Read:
      return O_RDONLY;
   case File::Write:
   case File::WriteAppend:
      return O_WRONLY | O_CREAT;
   case File::ReadWrite:
      return O_RDWR | O_CREAT;
   }
   return -1;
}

S32 capabilitiesFor(File::AccessMode mode)
{
   switch (mode)
   {
   case File::Read:
      return File::FileRead;
   case File::ReadWrite:
      return File::FileRead | File::FileWrite;
   default:
      return File::FileWrite;
   }
}
} // namespace

File::File() : mHandle(-1), mStatus(Closed), mCapabilities(0)
{
}

File::~File()
{
   close();
}

File::FileStatus File::setStatusFromError(int error)
{
   mStatus = statusForError(error);
   return mStatus;
}

File::FileStatus File::refuseTooLarge(const char* operation)
{
   Log::errorf("File::%s - the file would grow past 2 GiB; refused.", operation);
   mStatus = UnknownError;
   return mStatus;
}

File::FileStatus File::open(const char* path, AccessMode mode)
{
   if (mHandle != -1)
      close();
   mCapabilities = 0;

   int flags = openFlags(mode);
   if (!path || !*path || flags == -1)
   {
      mStatus = UnknownError;
      return mStatus;
   }

   int handle = ::open(path, flags | O_CLOEXEC, 0666);
   if (handle == -1)
      return setStatusFromError(errno);

   // A folder opens for reading on POSIX but is no file to read.
   struct stat info;
   int error = 0;
   if (fstat(handle, &info) != 0)
      error = errno;
   else if (S_ISDIR(info.st_mode))
      error = EISDIR;
   // Filesystems without locks cannot enforce sharing; only a real conflict fails the open.
   else if (flock(handle, (mode == Read ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 && errno == EWOULDBLOCK)
      error = EWOULDBLOCK;
   else if (mode == Write && ftruncate(handle, 0) != 0)
      error = errno;
   else if (mode != Write && U64(info.st_size) > MaxSize)
   {
      Log::errorf("File::open - %s is larger than 2 GiB; refused.", path);
      error = EFBIG;
   }
   else if (mode == WriteAppend && lseek(handle, 0, SEEK_END) < 0)
      error = errno;

   if (error)
   {
      ::close(handle);
      return setStatusFromError(error);
   }

   posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
   mHandle = handle;
   mCapabilities = capabilitiesFor(mode);
   mStatus = Ok;
   return mStatus;
}

File::FileStatus File::createExclusive(const char* path, U32 permissions)
{
   if (mHandle != -1)
      close();
   mCapabilities = 0;
   if (!path || !*path)
   {
      mStatus = UnknownError;
      return mStatus;
   }
   // Made private, then given its permissions: the creation mask never widens or narrows them.
   int handle = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
   if (handle == -1)
      return setStatusFromError(errno);
   if (fchmod(handle, mode_t(permissions & 07777)) != 0)
   {
      int error = errno;
      ::close(handle);
      ::unlink(path);
      return setStatusFromError(error);
   }
   mHandle = handle;
   mCapabilities = capabilitiesFor(ReadWrite);
   mStatus = Ok;
   return mStatus;
}

File::FileStatus File::close()
{
   if (mHandle == -1)
   {
      mStatus = Closed;
      return mStatus;
   }
   // POSIX releases the descriptor even when close reports an error, so the file is closed
   // either way; the error is still returned.
   int result = ::close(mHandle);
   int error = result == 0 ? 0 : errno;
   mHandle = -1;
   mCapabilities = 0;
   mStatus = Closed;
   return error ? statusForError(error) : Closed;
}

File::FileStatus File::read(U32 size, char* destination, U32* bytesRead)
{
   if (bytesRead)
      *bytesRead = 0;
   if (mStatus != Ok)
      return mStatus;
   if (size == 0)
      return Ok;
   AssertFatal(destination != nullptr, "File::read - no destination");
   if (!hasCapability(FileRead))
   {
      mStatus = UnknownError;
      return mStatus;
   }

   U32 total = 0;
   while (total < size)
   {
      ssize_t count = ::read(mHandle, destination + total, size - total);
      if (count < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesRead)
            *bytesRead = total;
         return setStatusFromError(errno);
      }
      if (count == 0)
         break;
      total += U32(count);
   }
   if (bytesRead)
      *bytesRead = total;
   mStatus = total < size ? EOS : Ok;
   return mStatus;
}

File::FileStatus File::write(U32 size, const char* source, U32* bytesWritten)
{
   if (bytesWritten)
      *bytesWritten = 0;
   if (mStatus != Ok && mStatus != EOS)
      return mStatus;
   if (size == 0)
      return mStatus;
   AssertFatal(source != nullptr, "File::write - no source");
   if (!hasCapability(FileWrite))
   {
      mStatus = UnknownError;
      return mStatus;
   }
   off_t position = lseek(mHandle, 0, SEEK_CUR);
   if (position < 0)
      return setStatusFromError(errno);
   if (U64(position) + size > MaxSize)
      return refuseTooLarge("write");

   U32 total = 0;
   while (total < size)
   {
      ssize_t count = ::write(mHandle, source + total, size - total);
      if (count < 0)
      {
         if (errno == EINTR)
            continue;
         if (bytesWritten)
            *bytesWritten = total;
         return setStatusFromError(errno);
      }
      total += U32(count);
   }
   if (bytesWritten)
      *bytesWritten = total;
   mStatus = Ok;
   return mStatus;
}

File::FileStatus File::setPosition(S32 position, bool absolute)
{
   if (mStatus != Ok && mStatus != EOS)
      return mStatus;
   S64 target = position;
   if (!absolute)
   {
      off_t current = lseek(mHandle, 0, SEEK_CUR);
      if (current < 0)
         return setStatusFromError(errno);
      target += current;
   }
   if (target < 0)
      return setStatusFromError(EINVAL);
   if (U64(target) > MaxSize)
      return refuseTooLarge("setPosition");
   if (lseek(mHandle, off_t(target), SEEK_SET) < 0)
      return setStatusFromError(errno);

   struct stat info;
   if (fstat(mHandle, &info) != 0)
      return setStatusFromError(errno);
   mStatus = target >= info.st_size ? EOS : Ok;
   return mStatus;
}

U32 File::getPosition() const
{
   if (mHandle == -1)
      return 0;
   off_t position = lseek(mHandle, 0, SEEK_CUR);
   return position < 0 ? 0 : U32(position);
}

U32 File::getSize() const
{
   if (mHandle == -1 || (mStatus != Ok && mStatus != EOS))
      return 0;
   struct stat info;
   if (fstat(mHandle, &info) != 0)
      return 0;
   // Another process may have grown the file past the limit since it was opened.
   return U64(info.st_size) > MaxSize ? MaxSize : U32(info.st_size);
}
