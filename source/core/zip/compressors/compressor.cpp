// The global list of zip compressors.
#include "core/zip/compressors/compressor.h"

#include "core/zip/zipCryptStream.h"

namespace Zip
{
Compressor* Compressor::smHead = nullptr;

Compressor::Compressor(S32 method, const char* name) : mMethod(method), mName(name), mNext(smHead)
{
   smHead = this;
}

Compressor* Compressor::findCompressor(S32 method)
{
   for (Compressor* walk = smHead; walk; walk = walk->mNext)
      if (walk->mMethod == method)
         return walk;
   return nullptr;
}

bool getDataLength(const CentralDir* record, U32& length)
{
   U32 header = record->isEncrypted() ? ZipCryptRStream::EncryptionHeaderSize : 0;
   if (record->mCompressedSize < header)
      return false;
   length = record->mCompressedSize - header;
   return true;
}
} // namespace Zip
