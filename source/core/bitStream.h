// BitStream: a stream that reads and writes single bits over a memory buffer, with packed
// integers, floats, unit vectors, ranged values and compressed strings;
// ResizeBitStream and InfiniteBitStream, which own and grow their buffer; and the shared
// 1500-byte packet stream of the network code.
#pragma once

#include <bit>
#include <cstring>

#include "core/stream.h"
#include "math/mPoint3.h"
#include "platform/platformAssert.h"

struct NetAddress;

class BitStream : public Stream
{
public:
   // Bytes of the shared packet stream's buffer: the largest packet the network code sends.
   static constexpr U32 MaxPacketDataSize = 1500;

   // maxWriteSize (bytes, -1 for the buffer size) may exceed the size only when the memory
   // behind the buffer really is that large.
   BitStream(void* buffer, S32 size, S32 maxWriteSize = -1);

   // Starts over on a new buffer: position 0, read limit size x 8, write limit
   // (maxWriteSize or size) x 8, error and compression point cleared.
   void setBuffer(void* buffer, S32 size, S32 maxWriteSize = -1);
   U8* getBuffer() const { return mDataPtr; }

   bool hasCapability(U32) const override { return true; }
   // Whole bytes: (bit position + 7) / 8.
   U32 getPosition() const override;
   // Moves to the start of a byte; a position past the buffer is refused.
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override { return U32(mBufSize); }
   // Zeroes the bits of the last byte past the bit position. A stream over a reused buffer
   // (the shared packet stream) otherwise leaves there what an earlier use wrote, and a
   // datagram would carry up to seven bits of an earlier packet, to whichever peer.
   void clearBitsPastPosition();

   // Strings with the Huffman code, sharing their prefix with the previous string when a
   // previous-string buffer is set. A string longer than 255 characters is cut to 255.
   void readString(char destination[256]) override;
   void writeString(const char* text, S32 maxLength = MaxStringLength) override;

   // Bit-level copies, least significant bit first; past the limit they set the error flag and
   // copy nothing. Writes are not virtual, so that the many small writes of a packet cost no
   // indirect call each: a stream that grows says so once (mGrowsOnWrite), and every write
   // lets it grow first.
   void writeBits(S32 bitCount, const void* source);
   virtual void readBits(S32 bitCount, void* destination);
   // Typed values as Stream writes them (their bytes, little-endian, as whole bytes of bits),
   // without its indirect call to _write: an object's update writes many of them.
   using Stream::write;
   bool write(U8 value) { return writeBytesOf(value); }
   bool write(S8 value) { return writeBytesOf(value); }
   bool write(U16 value) { return writeBytesOf(value); }
   bool write(S16 value) { return writeBytesOf(value); }
   bool write(U32 value) { return writeBytesOf(value); }
   bool write(S32 value) { return writeBytesOf(value); }
   bool write(F32 value) { return writeBytesOf(value); }
   bool write(F64 value) { return writeBytesOf(value); }
   bool write(bool value) { return writeBytesOf(U8(value ? 1 : 0)); }
   // Writes one bit (nothing past the write limit) and returns value.
   bool writeFlag(bool value)
   {
      if (mGrowsOnWrite)
         growFor(1);
      if (mBitNum >= mMaxWriteBitNum)
      {
         mError = true;
         return value;
      }
      const U8 mask = U8(1 << (mBitNum & 7));
      if (value)
         mDataPtr[mBitNum >> 3] |= mask;
      else
         mDataPtr[mBitNum >> 3] &= U8(~mask);
      mBitNum++;
      return value;
   }
   // The next bit; false (and the error flag) at or past the read limit.
   virtual bool readFlag();

   // The bit position itself.
   S32 getCurPos() const { return mBitNum; }
   // Moves back (or forward) to a bit position within the write limit, as when a writer takes
   // back what did not fit.
   void setCurPos(S32 bitPosition) { mBitNum = bitPosition < 0 ? 0 : bitPosition > mMaxWriteBitNum ? mMaxWriteBitNum : bitPosition; }
   // Bytes left to read: read limit / 8 - getPosition().
   S32 getRemainingBytes() const;
   // CRC-32 of the whole buffer from 0xFFFFFFFF.
   U32 getCRC() const;
   // Writes the used bytes (the first getPosition() bytes) to the other stream.
   bool writeToStream(Stream& stream) const;

   // Set by any read or write past its limit; nothing else reports the failure.
   bool isValid() const { return !mError; }
   bool getError() const { return mError; }
   void clearError() { mError = false; }

   // Previous-string buffer (256 bytes) for prefix sharing between consecutive strings; null
   // turns sharing off. Writer and reader must agree on it.
   void setStringBuffer(char buffer[256]) { mStringBuffer = buffer; }
   void setCompressionPoint(const Point3F& point);
   void clearCompressionPoint() { mCompressRelative = false; }

   // ---- Packed values -----------------------------------------------------------------------

   // The low bitCount bits (at most 32) of value; reading gives them zero-extended.
   void writeInt(S32 value, S32 bitCount)
   {
      AssertFatal(bitCount >= 0 && bitCount <= 32, "BitStream::writeInt - bit count out of range");
      writeLowBits(U32(value), bitCount);
   }
   S32 readInt(S32 bitCount);
   // f in [0, 1] as f x (2^bitCount - 1) truncated.
   void writeFloat(F32 f, S32 bitCount);
   F32 readFloat(S32 bitCount);
   // f in [-1, 1] as (f + 1) / 2 x (2^bitCount - 1) truncated.
   void writeSignedFloat(F32 f, S32 bitCount);
   F32 readSignedFloat(S32 bitCount);
   // A unit vector as two angles: the heading in bitCount + 1 bits, the pitch in bitCount.
   void writeNormalVector(const Point3F& vec, S32 bitCount);
   void readNormalVector(Point3F* vec, S32 bitCount);

   // value - min in just enough bits for the range min..max.
   void writeUnsignedInRange(U32 value, U32 min, U32 max);
   U32 readUnsignedInRange(U32 min, U32 max);
   void writeIntInRange(S32 value, S32 min, S32 max);
   S32 readIntInRange(S32 min, S32 max);
   // The value clamped to [min, max], as a fraction of the range in bitCount bits.
   void writeFloatInRange(F32 value, F32 min, F32 max, S32 bitCount);
   F32 readFloatInRange(F32 min, F32 max, S32 bitCount);

   // ---- The shared packet stream ------------------------------------------------------------

   // The packet stream over its static 1500-byte buffer: position 0, readSize bytes to read
   // (0, or more than the buffer, meaning 1500) and 1500 to write.
   static BitStream* acquirePacketStream(U32 readSize = 0);
   // Sends the bytes written so far (getPosition()) as one datagram on the game's UDP port;
   // false when the socket layer refused it.
   bool sendPacket(const NetAddress& address) const;

protected:
   U8* mDataPtr;
   S32 mBitNum;
   S32 mBufSize;
   bool mError;
   S32 mMaxReadBitNum;
   S32 mMaxWriteBitNum;
   char* mStringBuffer;
   bool mCompressRelative;
   Point3F mCompressPoint;
   // Set by a stream that grows its buffer before every write; growFor is then called with the
   // bytes the write may need.
   bool mGrowsOnWrite = false;
   virtual void growFor(U32) {}

   // Whole bytes move as bits; false when they did not fit (the error flag is then set).
   bool _read(U32 size, void* destination) override
   {
      return moveWholeBytes(size, [&](S32 bitCount) { readBits(bitCount, destination); });
   }
   // Final and inline: the typed writes call it by name, with no indirect call, and their
   // constant sizes fold its checks away.
   bool _write(U32 size, const void* source) override final
   {
      return moveWholeBytes(size, [&](S32 bitCount) { writeBits(bitCount, source); });
   }

   // True when bitCount more bits fit below the limit.
   bool fits(S32 bitCount, S32 limit) const;

private:
   // Moves size whole bytes as their bits through move (a read or a write of that many bits);
   // whether the position moved, so that a typed read past the end keeps its value instead of
   // taking bytes that were never read. More bytes than a bit position counts set the error flag.
   template <class Move> bool moveWholeBytes(U32 size, Move move)
   {
      if (size == 0)
         return true;
      if (size > U32(S32_MAX / 8))
      {
         mError = true;
         return false;
      }
      const S32 before = mBitNum;
      move(S32(size * 8));
      return mBitNum != before;
   }
   // The last byte but seven at which a write may read and write eight bytes as one word: within
   // the buffer, or within the memory behind it up to the write limit.
   U32 wordWindowEnd() const { return U32(mBufSize > mMaxWriteBitNum / 8 ? mBufSize : mMaxWriteBitNum / 8); }
   // The low bitCount bits of value, as writeBits writes the value's bytes. Inline, with the value
   // at hand, where writeBits takes its one-word path (a little-endian host, a stream that need
   // not grow, up to 32 bits that fit, eight bytes of buffer from the position's byte): the
   // small writes of a packet then cost no call and no reassembling of bytes.
   void writeLowBits(U32 value, S32 bitCount)
   {
      const U32 byte = U32(mBitNum >> 3);
      if constexpr (std::endian::native == std::endian::little)
         if (!mGrowsOnWrite && U32(bitCount) <= 32 && S64(mBitNum) + bitCount <= S64(mMaxWriteBitNum) &&
             byte + 8 <= wordWindowEnd())
         {
            writeInWindow(value, bitCount);
            return;
         }
      writeBits(bitCount, &value);
   }
   // The one-word path itself: the eight bytes from the position's byte are read as one
   // little-endian word, the bits replaced in it (only those: a rewound stream's other bits stay
   // as they are), and it is written back.
   void writeInWindow(U32 value, S32 bitCount)
   {
      const U32 byte = U32(mBitNum >> 3);
      const U32 shift = U32(mBitNum & 7);
      const U64 mask = ((U64(1) << bitCount) - 1) << shift;
      U64 window;
      std::memcpy(&window, mDataPtr + byte, sizeof(window));
      window = (window & ~mask) | ((U64(value) << shift) & mask);
      std::memcpy(mDataPtr + byte, &window, sizeof(window));
      mBitNum += bitCount;
   }
   // A typed value's bytes, as _write writes them.
   template <class T> bool writeBytesOf(T value)
   {
      if constexpr (sizeof(T) <= sizeof(U32) && std::endian::native == std::endian::little)
      {
         U32 bits = 0;
         std::memcpy(&bits, &value, sizeof(T));
         const S32 before = mBitNum;
         writeLowBits(bits, S32(sizeof(T) * 8));
         return mBitNum != before;
      }
      else
         return BitStream::_write(sizeof(T), &value);
   }
};

// A bit stream that owns its buffer and grows it on validate.
class ResizeBitStream : public BitStream
{
public:
   // initialSize 0 means twice minSpace.
   explicit ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;
   ResizeBitStream(const ResizeBitStream&) = delete;
   ResizeBitStream& operator=(const ResizeBitStream&) = delete;

   // Grows the buffer to position + 2 x minSpace when less than minSpace bytes are free.
   void validate();
   // Replaces the buffer by a fresh one of position + 2 x minSpace bytes holding the used bytes
   // (after the stream was rewound, this brings it back to its start size).
   void compact();

protected:
   // Reallocates to newSize bytes, keeping the contents and the position; both limits
   // become the new size.
   void resizeBuffer(U32 newSize);
   // The buffer size and both limits.
   void setSize(U32 newSize);

   U32 mMinSpace;
};

// A resizable bit stream that grows before every write, so that writing never runs out.
class InfiniteBitStream : public ResizeBitStream
{
public:
   InfiniteBitStream();

private:
   // Grows to position + 1500 + extraBytes when the buffer is smaller than that.
   void growFor(U32 extraBytes) override;
};
