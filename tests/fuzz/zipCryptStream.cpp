// Fuzzes the zip decryption stream. The input is a password length byte, the password, then
// the encrypted member (its 12-byte header first). The decrypted bytes read in one pass must
// equal those read again after seeking back and forth.
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memStream.h"
#include "core/zip/zipCryptStream.h"

#include "fuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1 << 16)
      return 0;
   U32 passwordLength = data[0] % 32;
   if (size < 1 + passwordLength)
      return 0;
   std::string password(reinterpret_cast<const char*>(data + 1), passwordLength);
   password = password.c_str(); // the setting is a text: it ends at a NUL
   U32 start = 1 + passwordLength;

   MemStream memory(U32(size), const_cast<uint8_t*>(data), true, false);
   memory.setPosition(start);
   Zip::ZipCryptRStream crypt;
   crypt.setPassword(password.c_str());
   crypt.setFileEndPos(U32(size));
   if (!crypt.attachStream(&memory))
   {
      check(size - start < Zip::ZipCryptRStream::EncryptionHeaderSize);
      return 0;
   }
   U32 dataStart = crypt.getPosition();
   U32 length = U32(size) - dataStart;

   std::string first(length, 0);
   U32 piece = 1 + data[size - 1] % 13;
   for (U32 at = 0; at < length; at += piece)
   {
      U32 count = length - at < piece ? length - at : piece;
      check(crypt.read(count, &first[at]));
   }
   char extra;
   check(!crypt.read(1, &extra));

   // Back and forth: every byte read again matches the first pass.
   for (size_t i = start; i < size && i < start + 16u; i++)
   {
      U32 offset = length ? data[i] * 257u % length : 0;
      check(crypt.setPosition(dataStart + offset));
      U32 count = length - offset < 5 ? length - offset : 5;
      char again[5];
      if (count)
      {
         check(crypt.read(count, again));
         check(std::memcmp(again, &first[offset], count) == 0);
      }
   }
   return 0;
}
