// Stream: the engine's one byte-stream abstraction. Files, memory blocks, windows into other
// streams, zip members and bit streams derive from it; every reader and writer of a file format
// works on a Stream through its typed (little-endian, raw), string and line operations.
#pragma once

#include <bit>

#include "core/stringTable.h"
#include "platform/types.h"

class ColorI;
class ColorF;

static_assert(std::endian::native == std::endian::little, "streams store values in host order");

class Stream
{
public:
   // The names are those scripts see (getStatusString).
   enum Status
   {
      Ok = 0,
      IOError = 1,
      EOS = 2,
      IllegalCall = 3,
      Closed = 4,
      UnknownError = 5,
   };

   // hasCapability succeeds when any of the asked bits is present.
   enum Capability
   {
      StreamWrite = 1,
      StreamRead = 2,
      StreamPosition = 4,
   };

   // The longest text writeString stores: its length goes in one byte.
   static constexpr U32 MaxStringLength = 255;

   Stream() : mStatus(Closed) {}
   virtual ~Stream() {}

   Status getStatus() const { return mStatus; }
   void setStatus(Status status) { mStatus = status; }
   static const char* getStatusString(Status status);

   // Reads exactly size bytes; fewer (the end of the data) fails with the status EOS.
   bool read(U32 size, void* destination) { return _read(size, destination); }
   bool write(U32 size, const void* source) { return _write(size, source); }

   virtual bool hasCapability(U32 capabilities) const = 0;
   virtual U32 getPosition() const = 0;
   virtual bool setPosition(U32 position) = 0;
   virtual U32 getStreamSize() const = 0;
   // The bytes after the position, 0 at or past the end: what a count read from the stream
   // can be held to before anything is allocated for it.
   U32 getBytesLeft() const
   {
      const U32 size = getStreamSize();
      const U32 position = getPosition();
      return size > position ? size - position : 0;
   }

   // One length byte, then the characters. A length byte that cannot be read, or characters
   // that cannot all be read, leave the empty string. destination holds at least 256 bytes.
   virtual void readString(char destination[256]);
   // Writes the text (empty for null) cut to maxLength, which is itself cut to 255.
   virtual void writeString(const char* text, S32 maxLength = MaxStringLength);

   // readString, then the text interned with the caller's case rule.
   StringTableEntry readSTString(bool caseSensitive = false);
   // A 32-bit length, then the characters. A length above maxLength sets IOError and reads
   // nothing more; the destination (maxLength + 1 bytes) is then empty, as after a short read.
   void readLongString(U32 maxLength, char* destination);
   void writeLongString(U32 maxLength, const char* text);
   // Reads one line: CR bytes are dropped, LF or the end of the data ends it. At most
   // size - 1 characters are stored; the rest of a longer line stays for the next call.
   // The destination is always terminated (when size is at least 1).
   void readLine(char* destination, U32 size);
   // The text, then CR LF.
   bool writeLine(const char* text);

   bool writeColorI(const ColorI& color);
   bool readColorI(ColorI* color);
   bool writeColorF(const ColorF& color);
   bool readColorF(ColorF* color);

   // Copies the rest of other, from its position, to this stream in 1024-byte pieces.
   bool copyFrom(Stream* other);

   // Typed values: raw little-endian bytes. A failed read leaves the value untouched.
   bool write(U8 value) { return writeValue(value); }
   bool write(S8 value) { return writeValue(value); }
   bool write(U16 value) { return writeValue(value); }
   bool write(S16 value) { return writeValue(value); }
   bool write(U32 value) { return writeValue(value); }
   bool write(S32 value) { return writeValue(value); }
   bool write(F32 value) { return writeValue(value); }
   bool write(F64 value) { return writeValue(value); }
   // One byte, 0 or 1.
   bool write(bool value) { return writeValue(U8(value ? 1 : 0)); }

   bool read(U8* value) { return readValue(value); }
   bool read(S8* value) { return readValue(value); }
   bool read(U16* value) { return readValue(value); }
   bool read(S16* value) { return readValue(value); }
   bool read(U32* value) { return readValue(value); }
   bool read(S32* value) { return readValue(value); }
   bool read(F32* value) { return readValue(value); }
   bool read(F64* value) { return readValue(value); }
   // Any non-zero byte reads as true.
   bool read(bool* value);
   bool readU16(U16* value) { return readValue(value); }

protected:
   virtual bool _read(U32 size, void* destination) = 0;
   virtual bool _write(U32 size, const void* source) = 0;

private:
   template <class T>
   bool writeValue(T value)
   {
      return write(U32(sizeof(T)), &value);
   }
   template <class T>
   bool readValue(T* value)
   {
      T temp;
      if (!read(U32(sizeof(T)), &temp))
         return false;
      *value = temp;
      return true;
   }

   Status mStatus;
};
