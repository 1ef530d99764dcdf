// Bit streams: bit-level reads and writes over a memory buffer with limits that set an error
// flag instead of running past the buffer, the packed value forms built on them, strings with
// prefix sharing, the growing streams and the shared packet stream.
#include "core/bitStream.h"

#include <bit>
#include <cstring>

#include "core/bitCount.h"
#include "core/crc.h"
#include "core/huffmanStringCoder.h"
#include "core/memory.h"
#include "math/mMathFn.h"
#include "platform/platformAssert.h"
#include "platform/platformNet.h"

namespace
{
// The shared packet stream and its buffer.
U8 sPacketBuffer[BitStream::MaxPacketDataSize];
BitStream sPacketStream(sPacketBuffer, BitStream::MaxPacketDataSize);

// 2^bitCount - 1 as a float scale (bitCount up to 32).
F64 fullScale(S32 bitCount)
{
   return F64((U64(1) << bitCount) - 1);
}

// The low 32 bits of v truncated toward zero (0 for NaN): values outside a packed form's range
// are written as their low bits, without the undefined float-to-integer conversion.
S32 truncToLowBits(F64 v)
{
   if (!(v == v))
      return 0;
   const F64 limit = 4611686018427387904.0; // 2^62
   v = v > limit ? limit : (v < -limit ? -limit : v);
   return S32(U32(U64(S64(v))));
}

// The bits needed for every value of min..max (range is max - min).
S32 rangeBits(U32 range)
{
   return log2OfPowerOfTwo(nextPowerOfTwo(range + 1));
}
} // namespace

// ---- BitStream ---------------------------------------------------------------------------------

BitStream::BitStream(void* buffer, S32 size, S32 maxWriteSize)
{
   mStringBuffer = nullptr;
   setBuffer(buffer, size, maxWriteSize);
   setStatus(Ok);
}

void BitStream::setBuffer(void* buffer, S32 size, S32 maxWriteSize)
{
   AssertFatal(size >= 0 && size <= S32_MAX / 8, "BitStream::setBuffer - size out of range");
   AssertFatal(maxWriteSize >= -1 && maxWriteSize <= S32_MAX / 8, "BitStream::setBuffer - write size out of range");
   mDataPtr = static_cast<U8*>(buffer);
   mBufSize = size;
   mMaxReadBitNum = size * 8;
   mMaxWriteBitNum = (maxWriteSize == -1 ? size : maxWriteSize) * 8;
   mBitNum = 0;
   mError = false;
   mCompressRelative = false;
}

U32 BitStream::getPosition() const
{
   return U32((mBitNum + 7) >> 3);
}

bool BitStream::setPosition(U32 position)
{
   if (position > U32(mBufSize))
      return false;
   mBitNum = S32(position * 8);
   return true;
}

S32 BitStream::getRemainingBytes() const
{
   return mMaxReadBitNum / 8 - S32(getPosition());
}

U32 BitStream::getCRC() const
{
   return calculateCRC(mDataPtr, U32(mBufSize), InitialCRC);
}

bool BitStream::writeToStream(Stream& stream) const
{
   return stream.write(getPosition(), mDataPtr);
}

void BitStream::setCompressionPoint(const Point3F& point)
{
   mCompressRelative = true;
   mCompressPoint = point;
}

bool BitStream::fits(S32 bitCount, S32 limit) const
{
   return bitCount >= 0 && S64(mBitNum) + bitCount <= S64(limit);
}

void BitStream::writeBits(S32 bitCount, const void* source)
{
   if (bitCount == 0)
      return;
   if (mGrowsOnWrite && bitCount > 0)
      growFor(U32(bitCount / 8 + 1));
   if (!fits(bitCount, mMaxWriteBitNum))
   {
      mError = true;
      return;
   }
   // Only the bits written change in the stream; the others (a rewound stream's older bits)
   // stay as they are.
   const U8* bits = static_cast<const U8*>(source);
   // Up to 32 bits (most writes: flags aside, integers and their bytes) land within eight bytes
   // of the buffer from their first one: when the buffer holds those eight, they go in as one
   // word.
   if constexpr (std::endian::native == std::endian::little)
      if (bitCount <= 32 && U32(mBitNum >> 3) + 8 <= wordWindowEnd())
      {
         U32 value = bits[0];
         if (bitCount > 8)
            value |= U32(bits[1]) << 8;
         if (bitCount > 16)
            value |= U32(bits[2]) << 16;
         if (bitCount > 24)
            value |= U32(bits[3]) << 24;
         writeInWindow(value, bitCount);
         return;
      }
   // Otherwise a source byte at a time: its bits land in at most two bytes of the stream.
   for (S32 i = 0; i < bitCount; i += 8)
   {
      const U32 count = U32(bitCount - i < 8 ? bitCount - i : 8);
      const U32 shift = U32(mBitNum & 7);
      const U32 mask = ((1u << count) - 1) << shift;
      const U32 value = (U32(bits[i >> 3]) << shift) & mask;
      U8* out = mDataPtr + (mBitNum >> 3);
      out[0] = U8((out[0] & ~mask) | value);
      if (mask > 0xFF)
         out[1] = U8((out[1] & ~(mask >> 8)) | (value >> 8));
      mBitNum += S32(count);
   }
}

void BitStream::readBits(S32 bitCount, void* destination)
{
   if (bitCount == 0)
      return;
   if (!fits(bitCount, mMaxReadBitNum))
   {
      mError = true;
      return;
   }
   U8* out = static_cast<U8*>(destination);
   const S32 lastByte = (mBitNum + bitCount - 1) >> 3;
   const S32 shift = mBitNum & 7;
   S32 byte = mBitNum >> 3;
   // A byte at a time: the rest of the current stream byte, topped up from the next one when
   // the bits still to read reach into it.
   for (S32 i = 0; i < (bitCount + 7) >> 3; i++, byte++)
   {
      U32 value = U32(mDataPtr[byte]) >> shift;
      if (shift && byte + 1 <= lastByte)
         value |= U32(mDataPtr[byte + 1]) << (8 - shift);
      out[i] = U8(value);
   }
   mBitNum += bitCount;
}

bool BitStream::readFlag()
{
   if (!fits(1, mMaxReadBitNum))
   {
      mError = true;
      return false;
   }
   const bool value = (mDataPtr[mBitNum >> 3] >> (mBitNum & 7)) & 1;
   mBitNum++;
   return value;
}

// ---- Packed values -----------------------------------------------------------------------------

S32 BitStream::readInt(S32 bitCount)
{
   AssertFatal(bitCount >= 0 && bitCount <= 32, "BitStream::readInt - bit count out of range");
   U32 bits = 0;
   readBits(bitCount, &bits);
   if (bitCount < 32)
      bits &= (1u << bitCount) - 1;
   return S32(bits);
}

void BitStream::writeFloat(F32 f, S32 bitCount)
{
   writeInt(truncToLowBits(F64(f) * fullScale(bitCount)), bitCount);
}

F32 BitStream::readFloat(S32 bitCount)
{
   return F32(F64(U32(readInt(bitCount))) / fullScale(bitCount));
}

void BitStream::writeSignedFloat(F32 f, S32 bitCount)
{
   writeInt(truncToLowBits((F64(f) + 1.0) * 0.5 * fullScale(bitCount)), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
   return F32(F64(U32(readInt(bitCount))) * 2.0 / fullScale(bitCount) - 1.0);
}

void BitStream::writeNormalVector(const Point3F& vec, S32 bitCount)
{
   const F32 phi = mAtan2F(vec.x, vec.y) / M_PI_F;
   const F32 theta = mAtan2F(vec.z, mSqrtF(vec.x * vec.x + vec.y * vec.y)) / (M_PI_F / 2.0f);
   writeSignedFloat(phi, bitCount + 1);
   writeSignedFloat(theta, bitCount);
}

void BitStream::readNormalVector(Point3F* vec, S32 bitCount)
{
   const F32 phi = readSignedFloat(bitCount + 1) * M_PI_F;
   const F32 theta = readSignedFloat(bitCount) * (M_PI_F / 2.0f);
   vec->set(mCosF(theta) * mSinF(phi), mCosF(theta) * mCosF(phi), mSinF(theta));
}

void BitStream::writeUnsignedInRange(U32 value, U32 min, U32 max)
{
   writeInt(S32(value - min), rangeBits(max - min));
}

U32 BitStream::readUnsignedInRange(U32 min, U32 max)
{
   return U32(readInt(rangeBits(max - min))) + min;
}

void BitStream::writeIntInRange(S32 value, S32 min, S32 max)
{
   writeInt(S32(U32(value) - U32(min)), rangeBits(U32(max) - U32(min)));
}

S32 BitStream::readIntInRange(S32 min, S32 max)
{
   return S32(U32(readInt(rangeBits(U32(max) - U32(min)))) + U32(min));
}

void BitStream::writeFloatInRange(F32 value, F32 min, F32 max, S32 bitCount)
{
   const F64 clamped = F64(mClampF(value, min, max));
   const F64 fraction = (clamped - min) / (F64(max) - min);
   writeInt(truncToLowBits(fraction * fullScale(bitCount)), bitCount);
}

F32 BitStream::readFloatInRange(F32 min, F32 max, S32 bitCount)
{
   const F64 fraction = F64(U32(readInt(bitCount))) / fullScale(bitCount);
   return F32(min + fraction * (F64(max) - min));
}

// ---- Strings -------------------------------------------------------------------------------------

void BitStream::writeString(const char* text, S32 maxLength)
{
   if (!text)
      text = "";
   if (maxLength > S32(MaxStringLength))
      maxLength = MaxStringLength;
   if (maxLength < 0)
      maxLength = 0;

   if (mStringBuffer)
   {
      S32 shared = 0;
      while (shared < maxLength && text[shared] && text[shared] == mStringBuffer[shared])
         shared++;
      const U32 length = U32(std::strlen(text));
      const U32 copied = length < U32(maxLength) ? length : U32(maxLength);
      std::memcpy(mStringBuffer, text, copied);
      mStringBuffer[copied] = 0;
      if (writeFlag(shared > 2))
      {
         writeInt(shared, 8);
         text += shared;
         maxLength -= shared;
      }
   }
   gHuffmanStringCoder.writeString(this, text, maxLength);
}

void BitStream::readString(char destination[256])
{
   if (mStringBuffer && readFlag())
   {
      const S32 shared = readInt(8);
      char rest[256];
      gHuffmanStringCoder.readString(this, rest);
      const U32 restLength = U32(std::strlen(rest));
      // The shared part and the new characters together must fit one string.
      if (mError || U32(shared) + restLength > MaxStringLength)
      {
         mError = true;
         destination[0] = 0;
         return;
      }
      std::memcpy(mStringBuffer + shared, rest, restLength + 1);
      std::memcpy(destination, mStringBuffer, U32(shared) + restLength + 1);
      return;
   }
   gHuffmanStringCoder.readString(this, destination);
   if (mStringBuffer)
      std::memcpy(mStringBuffer, destination, std::strlen(destination) + 1);
}

// ---- The shared packet stream --------------------------------------------------------------------

void BitStream::clearBitsPastPosition()
{
   if (mBitNum & 7)
      mDataPtr[mBitNum >> 3] &= U8((1u << (mBitNum & 7)) - 1);
}

BitStream* BitStream::acquirePacketStream(U32 readSize)
{
   if (readSize == 0 || readSize > MaxPacketDataSize)
      readSize = MaxPacketDataSize;
   sPacketStream.setBuffer(sPacketBuffer, S32(readSize), S32(MaxPacketDataSize));
   return &sPacketStream;
}

bool BitStream::sendPacket(const NetAddress& address) const
{
   return Net::sendPacket(address, mDataPtr, getPosition()) == Net::NoError;
}

// ---- ResizeBitStream -----------------------------------------------------------------------------

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize) : BitStream(nullptr, 0), mMinSpace(minSpace)
{
   if (initialSize == 0)
      initialSize = minSpace * 2;
   void* buffer = Memory::alloc(initialSize);
   // Bits not yet written read as 0, so a partly written last byte is always the same.
   std::memset(buffer, 0, initialSize);
   setBuffer(buffer, S32(initialSize), S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   Memory::free(mDataPtr);
}

void ResizeBitStream::setSize(U32 newSize)
{
   mBufSize = S32(newSize);
   mMaxReadBitNum = S32(newSize * 8);
   mMaxWriteBitNum = S32(newSize * 8);
}

void ResizeBitStream::resizeBuffer(U32 newSize)
{
   const U32 oldSize = U32(mBufSize);
   mDataPtr = static_cast<U8*>(Memory::realloc(mDataPtr, newSize));
   if (newSize > oldSize)
      std::memset(mDataPtr + oldSize, 0, newSize - oldSize);
   setSize(newSize);
}

void ResizeBitStream::validate()
{
   if (U32(mBufSize) < getPosition() + mMinSpace)
      resizeBuffer(getPosition() + mMinSpace * 2);
}

void ResizeBitStream::compact()
{
   const U32 newSize = getPosition() + mMinSpace * 2;
   U8* fresh = static_cast<U8*>(Memory::alloc(newSize));
   std::memcpy(fresh, mDataPtr, getPosition());
   std::memset(fresh + getPosition(), 0, newSize - getPosition());
   Memory::free(mDataPtr);
   mDataPtr = fresh;
   setSize(newSize);
}

// ---- InfiniteBitStream ---------------------------------------------------------------------------

InfiniteBitStream::InfiniteBitStream() : ResizeBitStream(1500, 3000)
{
   mGrowsOnWrite = true;
}

void InfiniteBitStream::growFor(U32 extraBytes)
{
   const U64 needed = U64(getPosition()) + mMinSpace + extraBytes;
   AssertFatal(needed <= U64(S32_MAX / 8), "InfiniteBitStream - the stream would grow past 256 MiB");
   if (U64(mBufSize) < needed)
      resizeBuffer(U32(needed));
}
