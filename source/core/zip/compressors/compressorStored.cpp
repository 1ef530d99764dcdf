// The stored method (0): the member's bytes are its data, read through a window.
#include "core/resizeFilterStream.h"
#include "core/zip/compressors/compressor.h"

namespace Zip
{
class CompressorStored : public Compressor
{
public:
   CompressorStored() : Compressor(FileHeader::Stored, "Stored") {}

   Stream* createReadStream(const CentralDir* record, Stream* source) override
   {
      U32 length;
      if (!getDataLength(record, length))
         return nullptr;
      ResizeFilterStream* window = new ResizeFilterStream;
      if (!window->attachStream(source) || !window->setStreamOffset(source->getPosition(), length))
      {
         delete window;
         return nullptr;
      }
      return window;
   }

   // The engine writes every new member deflated; stored members are only read.
   Stream* createWriteStream(CentralDir*, Stream*) override { return nullptr; }
};

static CompressorStored gStoredCompressor;
} // namespace Zip
