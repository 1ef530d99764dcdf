// Raw-deflate member writer over zlib's deflate.
#include "core/zip/compressors/zipSubWStream.h"

#include <cstring>

#include "core/memory.h"

namespace Zip
{
// Compresses written bytes into raw deflate data and passes them to the attached stream one full
// output buffer at a time. _write feeds deflateInput, which calls writeOutput whenever the buffer
// fills. The last bytes leave only in detachStream, so the destination must stay alive until then
// and its data is complete only afterwards. A failure sets mFailed, which blocks further output
// until the next successful attach.
ZipSubWStream::ZipSubWStream() : mStream(nullptr), mDeflating(false), mFailed(false), mOutput(nullptr)
{
   std::memset(&mZip, 0, sizeof(mZip));
}

ZipSubWStream::~ZipSubWStream()
{
   detachStream();
}

bool ZipSubWStream::hasCapability(U32 capabilities) const
{
   return mStream && (capabilities & StreamWrite) != 0;
}

bool ZipSubWStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   // Zeroed allocator fields make zlib use its own default allocation functions.
   std::memset(&mZip, 0, sizeof(mZip));
   // Negative window bits select raw deflate without zlib header or checksum, the form
   // ZipSubRStream inflates.
   if (deflateInit2(&mZip, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
      return false;
   mDeflating = true;
   mFailed = false;
   mOutput = static_cast<U8*>(Memory::alloc(OutputBufferSize));
   mZip.next_out = mOutput;
   mZip.avail_out = OutputBufferSize;
   mStream = stream;
   setStatus(Ok);
   return true;
}

bool ZipSubWStream::writeOutput(U32 count)
{
   if (count > 0 && !mStream->write(count, mOutput))
   {
      mFailed = true;
      return false;
   }
   mZip.next_out = mOutput;
   mZip.avail_out = OutputBufferSize;
   return true;
}

bool ZipSubWStream::deflateInput(int flush)
{
   for (;;)
   {
      int result = deflate(&mZip, flush);
      if (result == Z_STREAM_ERROR)
      {
         mFailed = true;
         return false;
      }
      // A full buffer may mean that more output is pending, so it is emptied and deflate is called
      // again. If nothing was pending, that call returns Z_BUF_ERROR, which is harmless here; only
      // Z_STREAM_ERROR counts as failure.
      if (mZip.avail_out == 0)
      {
         if (!writeOutput(OutputBufferSize))
            return false;
         continue;
      }
      // Room left in the buffer: the deflater has taken all input (and, when finishing, ended
      // the stream).
      if (flush != Z_FINISH || result == Z_STREAM_END)
         return true;
   }
}

bool ZipSubWStream::_write(U32 size, const void* source)
{
   if (size == 0)
      return true;
   if (!mStream || mFailed)
   {
      setStatus(mStream ? IOError : Closed);
      return false;
   }
   mZip.next_in = static_cast<Bytef*>(const_cast<void*>(source));
   mZip.avail_in = size;
   bool written = deflateInput(Z_NO_FLUSH);
   // The caller's buffer is valid only during this call, so zlib must not keep a pointer to it for
   // the finishing step.
   mZip.next_in = nullptr;
   mZip.avail_in = 0;
   setStatus(written ? Ok : IOError);
   return written;
}

bool ZipSubWStream::_read(U32, void*)
{
   setStatus(IllegalCall);
   return false;
}

void ZipSubWStream::detachStream()
{
   if (!mStream)
      return;
   // deflateInput writes out full buffers only, so the partly filled last one is written here.
   if (!mFailed && deflateInput(Z_FINISH))
      writeOutput(OutputBufferSize - mZip.avail_out);
   release();
   // release leaves mFailed alone, so a failure while finishing still shows in the status.
   setStatus(mFailed ? IOError : Closed);
}

void ZipSubWStream::release()
{
   if (mDeflating)
      deflateEnd(&mZip);
   mDeflating = false;
   Memory::free(mOutput);
   mOutput = nullptr;
   mStream = nullptr;
}
} // namespace Zip
