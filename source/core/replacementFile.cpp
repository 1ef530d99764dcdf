// Replacement files written beside their targets (see replacementFile.h).
#include "core/replacementFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/resManager.h"
#include "platform/log.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

namespace
{
// Tries at fresh names before giving up: a name is taken only when another writer (or a
// planted file) holds it.
constexpr U32 MaxTries = 64;
constexpr U32 NewFilePermissions = 0600;

U32 permissionsFor(const char* target)
{
   struct stat info;
   if (stat(target, &info) == 0 && S_ISREG(info.st_mode))
      return U32(info.st_mode & 07777);
   return NewFilePermissions;
}

// A name no earlier call of this process gave, varied by the clock and the random generator
// so that other processes writing beside the same target pick others.
U32 freshNumber()
{
   static U32 counter = 0;
   return (++counter * 0x9E3779B1u) ^ (Platform::getRealMilliseconds() << 8) ^ U32(Platform::getRandom() * 16777215.0f) ^
          U32(getpid());
}
} // namespace

ReplacementFile::ReplacementFile() : mWho(""), mCreated(false)
{
   mTarget[0] = mTemporary[0] = 0;
}

ReplacementFile::~ReplacementFile()
{
   discard();
}

bool ReplacementFile::create(const char* target, const char* who)
{
   discard();
   mWho = who;
   if (!target || !*target)
      return false;
   Platform::resolvePath(target, mTarget, sizeof(mTarget));
   const char* slash = strFindCharReverse(mTarget, '/');
   if (!slash || !slash[1])
   {
      Log::errorf("%s - %s names no file.", who, target);
      return false;
   }
   if (!Platform::createPath(mTarget))
      return false;
   U32 permissions = permissionsFor(mTarget);
   for (U32 attempt = 0; attempt < MaxTries; attempt++)
   {
      if (U32(strFormat(mTemporary, sizeof(mTemporary), "%s.%08x.tmp", mTarget, freshNumber())) >=
          sizeof(mTemporary))
      {
         Log::errorf("%s - the path %s is too long.", who, mTarget);
         return false;
      }
      if (mStream.createExclusive(mTemporary, permissions))
      {
         mCreated = true;
         return true;
      }
      if (errno != EEXIST)
         break;
   }
   Log::errorf("%s - cannot create a file beside %s: %s", who, mTarget, std::strerror(errno));
   mTemporary[0] = 0;
   return false;
}

bool ReplacementFile::commit()
{
   if (!mCreated)
      return false;
   Stream::Status status = mStream.getStatus();
   bool written = (status == Stream::Ok || status == Stream::EOS) && mStream.flush();
   U32 end = mStream.getPosition();
   mStream.close();
   // The file must hold every byte up to where the writing ended.
   written = written && Platform::getFileSize(mTemporary) >= S32(end);
   if (!written || std::rename(mTemporary, mTarget) != 0)
   {
      Log::errorf("%s - writing %s failed; the old file is kept.", mWho, mTarget);
      discard();
      return false;
   }
   mCreated = false;
   if (gResourceManager)
      if (ResourceObject* entry = gResourceManager->findOrAddFile(mTarget))
         if (entry->flags & ResourceObject::File)
            entry->fileSize = entry->compressedFileSize = U32(Platform::getFileSize(mTarget));
   return true;
}

void ReplacementFile::discard()
{
   mStream.close();
   if (mCreated)
      ::unlink(mTemporary);
   mCreated = false;
}
