// The temporary files behind members written into an archive.
#include "core/zip/zipTempStream.h"

#include "platform/platformFolders.h"
#include "platform/platformPath.h"

namespace Zip
{
ZipTempStream::~ZipTempStream()
{
   close();
}

bool ZipTempStream::open(const char* filename, AccessMode mode)
{
   close();
   mFailed = false;
   if (!filename)
   {
      // Created here with O_EXCL and mode 0600: nobody else can have the file open or replace it.
      filename = Platform::getTemporaryFileName();
      if (!filename)
         return false;
      mGenerated = true;
   }
   mFilename = StringTable::insert(filename, true);
   // The file stream's open closes first, through close() here: the new name must stay.
   mOpening = true;
   bool opened = FileStream::open(mFilename, mode);
   mOpening = false;
   if (!opened)
   {
      forget();
      return false;
   }
   return true;
}

void ZipTempStream::close()
{
   FileStream::close();
   if (!mOpening)
      forget();
}

void ZipTempStream::forget()
{
   if (mGenerated && mFilename)
      Platform::deletePath(mFilename);
   mGenerated = false;
   mFilename = nullptr;
}

void ZipTempStream::park()
{
   FileStream::close();
}

FileStream* ZipTempStream::openForRead() const
{
   if (!mFilename)
      return nullptr;
   FileStream* stream = new FileStream;
   if (!stream->open(mFilename, Read))
   {
      delete stream;
      return nullptr;
   }
   return stream;
}

bool ZipTempStream::hasCapability(U32 capabilities) const
{
   return FileStream::hasCapability(capabilities & ~StreamPosition);
}

bool ZipTempStream::_write(U32 size, const void* source)
{
   if (FileStream::_write(size, source))
      return true;
   mFailed = true;
   return false;
}
} // namespace Zip
