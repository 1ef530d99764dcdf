// The traditional zip decryption filter and the archive password setting.
#include "core/zip/zipCryptStream.h"

#include <string.h>

#include "core/zip/zipSkip.h"
#include "platform/scriptVariables.h"

namespace
{
// The default that archives made for the game were encrypted with.
const char* const DefaultPassword = "plumvext";

// The standard CRC-32 table (reflected polynomial 0xEDB88320), computed at compile time.
struct CrcTable
{
   U32 entries[256];
   constexpr CrcTable() : entries()
   {
      // Each entry is the CRC remainder of its index, worked out bit by bit. For 128, seven shifts
      // leave 1 and the eighth step gives 0xEDB88320.
      for (U32 i = 0; i < 256; i++)
      {
         U32 value = i;
         for (U32 bit = 0; bit < 8; bit++)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320 : value >> 1;
         entries[i] = value;
      }
   }
};
constexpr CrcTable CryptCrcTable;

// One table step without the inversion that a full CRC-32 does at its start and end; the cipher
// uses the bare step.
inline U32 crcStep(U32 crc, U8 byte)
{
   return (crc >> 8) ^ CryptCrcTable.entries[(crc ^ byte) & 0xFF];
}
} // namespace

namespace Zip
{
const char* getPassword()
{
   const char* password = ScriptVariables::getVariable("$Pref::Zip::Password");
   return *password ? password : DefaultPassword;
}

ZipCryptRStream::ZipCryptRStream()
   : mStream(nullptr), mHeaderPos(0), mDataPos(0), mFileEndPos(0), mPosition(0), mCheckByte(0), mKeys(),
     mPasswordKeys(), mDataState(), mRecent()
{
   setPassword("");
}

ZipCryptRStream::~ZipCryptRStream()
{
   detachStream();
   wipe();
}

// explicit_bzero is used because the compiler may drop an ordinary clearing of an object that is
// about to die.
void ZipCryptRStream::wipe()
{
   explicit_bzero(&mKeys, sizeof(mKeys));
   explicit_bzero(&mPasswordKeys, sizeof(mPasswordKeys));
   explicit_bzero(&mDataState, sizeof(mDataState));
   explicit_bzero(mRecent, sizeof(mRecent));
}

// The order matters: k[1] takes the new k[0], and k[2] the new k[1]. The keys depend on all plain
// bytes so far, so a position is reached only by decrypting up to it.
void ZipCryptRStream::updateKeys(Keys& keys, U8 plain)
{
   keys.k[0] = crcStep(keys.k[0], plain);
   keys.k[1] = (keys.k[1] + (keys.k[0] & 0xFF)) * 134775813 + 1;
   keys.k[2] = crcStep(keys.k[2], U8(keys.k[1] >> 24));
}

U8 ZipCryptRStream::decryptByte(Keys& keys, U8 cipher)
{
   // With k[2] at 0x34567890, temp is 0x7892, the product with 0x7893 ends in 0xABD6, and the
   // cipher byte is XORed with 0xAB.
   U32 temp = (keys.k[2] & 0xFFFF) | 2;
   U8 plain = U8(cipher ^ U8((temp * (temp ^ 1)) >> 8));
   updateKeys(keys, plain);
   return plain;
}

void ZipCryptRStream::decrypt(U8* bytes, U32 count)
{
   Keys keys = mKeys;
   for (U32 i = 0; i < count; i++)
      bytes[i] = decryptByte(keys, bytes[i]);
   mKeys = keys;
}

// Call this before attachStream: it puts mKeys back to the header's start state but leaves
// mPosition and mDataState as they are.
void ZipCryptRStream::setPassword(const char* password)
{
   mPasswordKeys.k[0] = 0x12345678;
   mPasswordKeys.k[1] = 0x23456789;
   mPasswordKeys.k[2] = 0x34567890;
   for (const char* c = password ? password : ""; *c; c++)
      updateKeys(mPasswordKeys, U8(*c));
   mKeys = mPasswordKeys;
}

// The inner stream may have been moved by another user, so mPosition decides. It advances only on
// success and thus stays in step with mKeys.
bool ZipCryptRStream::readInner(U32 count, U8* destination)
{
   if (mStream->getPosition() != mPosition && !mStream->setPosition(mPosition))
      return false;
   if (!mStream->read(count, destination))
      return false;
   mPosition += count;
   return true;
}

bool ZipCryptRStream::attachStream(Stream* stream)
{
   detachStream();
   if (!stream)
      return false;
   mStream = stream;
   mHeaderPos = stream->getPosition();
   mPosition = mHeaderPos;
   mKeys = mPasswordKeys;
   U8 header[EncryptionHeaderSize];
   if (!readInner(EncryptionHeaderSize, header))
   {
      mStream = nullptr;
      setStatus(Closed);
      return false;
   }
   decrypt(header, EncryptionHeaderSize);
   // The byte is only kept here; attachStream succeeds with a wrong password too.
   mCheckByte = header[EncryptionHeaderSize - 1];
   mDataPos = mPosition;
   mDataState = {mDataPos, mKeys, true};
   mRecent[0].valid = mRecent[1].valid = false;
   setStatus(Ok);
   return true;
}

void ZipCryptRStream::detachStream()
{
   if (!mStream)
      return;
   mStream = nullptr;
   mKeys = Keys();
   mDataState = KeyState();
   mRecent[0] = mRecent[1] = KeyState();
   setStatus(Closed);
}

void ZipCryptRStream::rememberLeft()
{
   mRecent[1] = mRecent[0];
   mRecent[0] = {mPosition, mKeys, true};
}

bool ZipCryptRStream::setPosition(U32 position)
{
   if (!mStream || position > mFileEndPos || position < mHeaderPos)
      return false;
   if (position == mPosition)
      return true;

   // Saving first makes the current place a candidate, so a forward seek goes on from here. With
   // data at 112, going from 5000 to 300 restarts at 112 and decrypts 188 bytes; going back to
   // 5000 finds its saved keys and decrypts none.
   rememberLeft();
   // The nearest known key state at or before the target; the header's always qualifies.
   KeyState best = {mHeaderPos, mPasswordKeys, true};
   const KeyState* candidates[] = {&mDataState, &mRecent[0], &mRecent[1]};
   for (const KeyState* candidate : candidates)
      if (candidate->valid && candidate->position <= position && candidate->position > best.position)
         best = *candidate;
   mPosition = best.position;
   mKeys = best.keys;

   bool skipped = skipByReading(position - mPosition, [this](U32 size, U8* scratch) {
      if (!readInner(size, scratch))
         return 0u;
      decrypt(scratch, size);
      return size;
   });
   // After a failed skip mPosition and mKeys still belong together, at the last piece decrypted.
   setStatus(skipped ? Ok : mStream->getStatus());
   return skipped;
}

bool ZipCryptRStream::_read(U32 size, void* destination)
{
   if (size == 0)
      return true;
   if (!mStream || getStatus() == Closed)
      return false;
   U32 remaining = mFileEndPos > mPosition ? mFileEndPos - mPosition : 0;
   // With 40 bytes left, a read of 100 delivers 40 and returns true; the next one sets EOS.
   U32 count = size < remaining ? size : remaining;
   if (count == 0)
   {
      setStatus(EOS);
      return false;
   }
   U8* bytes = static_cast<U8*>(destination);
   if (!readInner(count, bytes))
   {
      setStatus(mStream->getStatus());
      return false;
   }
   decrypt(bytes, count);
   setStatus(Ok);
   return true;
}
} // namespace Zip
