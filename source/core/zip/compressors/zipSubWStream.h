// ZipSubWStream: deflates what is written into raw deflate data (no zlib header) and writes it
// to the stream under it through a 2 MB output buffer.
#pragma once

#include <zlib.h>

#include "core/filterStream.h"

namespace Zip
{
class ZipSubWStream : public FilterStream
{
public:
   static constexpr U32 OutputBufferSize = 2 * 1024 * 1024;

   ZipSubWStream();
   ~ZipSubWStream() override;

   bool attachStream(Stream* stream) override;
   // Finishes the deflate data into the inner stream; a failure there sets IOError, which
   // stays readable after the detach.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override { return 0; }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() const override { return 0; }

protected:
   // Once a write into the inner stream failed, every later write fails too: the deflate
   // data has a hole and cannot be completed.
   bool _write(U32 size, const void* source) override;
   bool _read(U32, void*) override;

private:
   // Runs the deflater over its pending input with the flush mode, writing each full buffer.
   bool deflateInput(int flush);
   bool writeOutput(U32 count);
   void release();

   Stream* mStream;
   bool mDeflating;
   bool mFailed;
   z_stream mZip;
   U8* mOutput;
};
} // namespace Zip
