// The global list of zip compressors.
#include "core/zip/compressors/compressor.h"

#include "core/zip/zipCryptStream.h"

namespace Zip
{
// Keeps the compressors in a linked list threaded through the objects themselves, and answers
// questions about method ids and member sizes. Constructing a compressor registers it, and
// findCompressor then walks the list by id. Nothing unlinks a compressor, so each must live as
// long as lookups are made.
Compressor* Compressor::smHead = nullptr;

Compressor::Compressor(S32 method, const char* name) : mMethod(method), mName(name), mNext(smHead)
{
   // New entries go to the front, so of two compressors with the same method the one constructed
   // last is found.
   smHead = this;
}

Compressor* Compressor::findCompressor(S32 method)
{
   for (Compressor* walk = smHead; walk; walk = walk->mNext)
      if (walk->mMethod == method)
         return walk;
   return nullptr;
}

const char* Compressor::getMethodName(S32 method)
{
   static const struct
   {
      S32 method;
      const char* name;
   } Names[] = {{0, "stored"},          {1, "shrunk"},      {2, "reduced"},     {3, "reduced"},
                {4, "reduced"},         {5, "reduced"},     {6, "imploded"},    {7, "tokenized"},
                {8, "deflated"},        {9, "deflate64"},   {10, "PKWARE DCL imploded"},
                {12, "bzip2"},          {14, "LZMA"},       {16, "IBM z/OS CMPSC"},
                {18, "IBM TERSE"},      {19, "IBM LZ77"},   {20, "zstd"},       {93, "zstd"},
                {94, "MP3"},            {95, "xz"},         {96, "JPEG"},       {97, "WavPack"},
                {98, "PPMd"},           {99, "AES encrypted"}};
   for (const auto& entry : Names)
      if (entry.method == method)
         return entry.name;
   return "unknown";
}

bool getDataLength(const CentralDir* record, U32& length)
{
   U32 header = record->isEncrypted() ? ZipCryptRStream::EncryptionHeaderSize : 0;
   // Tested before subtracting, since the unsigned difference would wrap; length is left unset on
   // failure.
   if (record->mCompressedSize < header)
      return false;
   length = record->mCompressedSize - header;
   return true;
}
} // namespace Zip
