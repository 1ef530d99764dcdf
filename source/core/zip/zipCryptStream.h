// ZipCryptRStream: the read-only filter that decrypts members protected with the traditional
// zip encryption (three 32-bit keys driven from a password, a 12-byte encryption header in
// front of the data), and the archive password setting it is keyed with.
#pragma once

#include "core/filterStream.h"

namespace Zip
{
// The password for every encrypted member: the preference $Pref::Zip::Password, or the
// built-in default when that is empty. Never printed.
const char* getPassword();

class ZipCryptRStream : public FilterStream
{
public:
   static constexpr U32 EncryptionHeaderSize = 12;

   ZipCryptRStream();
   ~ZipCryptRStream() override;

   // Keys the cipher from the password. Only the keyed state is kept, never the text.
   void setPassword(const char* password);
   // The inner position where the member's data ends (header position + compressed size).
   void setFileEndPos(U32 position) { mFileEndPos = position; }

   // Reads and decrypts the 12-byte header at the inner stream's position.
   bool attachStream(Stream* stream) override;
   // Forgets the inner stream and wipes every key.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

   // The last decrypted header byte: the password check byte (the high byte of the member's
   // CRC, or of its time with a data descriptor).
   U8 getCheckByte() const { return mCheckByte; }

   // Positions are the inner stream's.
   U32 getPosition() const override { return mStream ? mPosition : 0; }
   // Past the end fails. Going back resumes from the nearest remembered key state (the
   // header, the data start or one of the last two positions left) and decrypts forward.
   bool setPosition(U32 position) override;

protected:
   // Reads no further than the end position; with nothing left it fails.
   bool _read(U32 size, void* destination) override;

private:
   struct Keys
   {
      U32 k[3];
   };
   struct KeyState
   {
      U32 position;
      Keys keys;
      bool valid;
   };

   static void updateKeys(Keys& keys, U8 plain);
   static U8 decryptByte(Keys& keys, U8 cipher);
   void decrypt(U8* bytes, U32 count);
   // Reads count bytes from the inner stream at this stream's own position: other members of
   // the same archive may have moved the inner stream meanwhile.
   bool readInner(U32 count, U8* destination);
   void rememberLeft();
   void wipe();

   Stream* mStream;
   U32 mHeaderPos;
   U32 mDataPos;
   U32 mFileEndPos;
   U32 mPosition;
   U8 mCheckByte;
   Keys mKeys;
   Keys mPasswordKeys; // the keys right after the password
   KeyState mDataState;
   KeyState mRecent[2];
};
} // namespace Zip
