// The deflate method (8): members inflated by ZipSubRStream and deflated by ZipSubWStream.
#include "core/zip/compressors/compressor.h"
#include "core/zip/compressors/zipSubStream.h"
#include "core/zip/compressors/zipSubWStream.h"

namespace Zip
{
// Connects the deflate method to its two stream classes and registers it through one static
// object. Both create methods return an attached stream that the caller owns, or null after
// deleting one that would not attach.
class CompressorDeflate : public Compressor
{
public:
   CompressorDeflate() : Compressor(FileHeader::Deflated, "Deflate") {}

   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      U32 length;
      if (!getDataLength(record, length))
         return nullptr;
      ZipSubRStream* stream = new ZipSubRStream;
      // Both sizes must be set before attaching, because attachStream works out the end of the
      // input from the compressed size and starts reading at once.
      stream->setUncompressedSize(record->mUncompressedSize);
      stream->setCompressedSize(length);
      if (!stream->attachStream(source))
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }

   Stream* createWriteStream(CentralDir*, Stream* destination) override
   {
      ZipSubWStream* stream = new ZipSubWStream;
      if (!stream->attachStream(destination))
      {
         delete stream;
         return nullptr;
      }
      return stream;
   }
};

static CompressorDeflate gDeflateCompressor;
} // namespace Zip
