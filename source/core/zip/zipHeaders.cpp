// Zip local file headers and the little-endian field blocks of every zip record.
#include "core/zip/zipHeaders.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformAssert.h"

namespace Zip
{
// Converts zip records between stream bytes and header members through a block whose single offset
// moves on with each get or put, so fields must be handled in the order they lie on disk. Reading
// fills the block in one go, checks the signature, decodes the fixed fields, then takes the name
// and steps over the extra field; writing encodes the block and sends it out ahead of the name.
// The wider getters and putters build on the 16-bit ones, which hold the byte order and the bounds
// asserts.
U16 FieldBlock::getU16()
{
   AssertFatal(mOffset + 2 <= mSize, "FieldBlock::getU16 - reading past the block");
   U16 value = U16(mBytes[mOffset] | (mBytes[mOffset + 1] << 8));
   mOffset += 2;
   return value;
}

bool FieldBlock::readRecord(Stream* stream, U32 signature, U32& headerSig)
{
   if (!stream->read(mSize, mBytes))
      return false;
   headerSig = getU32();
   return headerSig == signature;
}

U32 FieldBlock::getU32()
{
   // The low half is taken in a statement of its own because the operands of | have no fixed
   // evaluation order. Bytes 50 4B 03 04 give 0x4B50, then 0x0403, and so 0x04034B50.
   U32 low = getU16();
   return low | (U32(getU16()) << 16);
}

U64 FieldBlock::getU64()
{
   U64 low = getU32();
   return low | (U64(getU32()) << 32);
}

void FieldBlock::putU16(U16 value)
{
   AssertFatal(mOffset + 2 <= mSize, "FieldBlock::putU16 - writing past the block");
   mBytes[mOffset] = U8(value);
   mBytes[mOffset + 1] = U8(value >> 8);
   mOffset += 2;
}

void FieldBlock::putU32(U32 value)
{
   putU16(U16(value));
   putU16(U16(value >> 16));
}

bool readOwnedText(Stream* stream, U16 length, char*& text)
{
   // The old text goes even when there is nothing to read, so text must come in as null or as
   // memory from Memory::alloc.
   Memory::free(text);
   text = nullptr;
   if (length == 0)
      return true;
   text = static_cast<char*>(Memory::alloc(U32(length) + 1));
   // Terminated before the read, so the text ends inside its buffer even when the read falls
   // short.
   text[length] = 0;
   return stream->read(length, text);
}

FileHeader::FileHeader()
   : mHeaderSig(Signature), mExtractVer(20), mFlags(0), mCompressMethod(Stored), mModTime(0), mModDate(0),
     mCRC32(0), mCompressedSize(0), mUncompressedSize(0), mFilename(nullptr), mInternalFlags(0)
{
}

FileHeader::~FileHeader()
{
   Memory::free(mFilename);
}

void FileHeader::setFilename(const char* name)
{
   Memory::free(mFilename);
   U32 length = name ? U32(std::strlen(name)) : 0;
   mFilename = static_cast<char*>(Memory::alloc(length + 1));
   std::memcpy(mFilename, name ? name : "", length + 1);
}

void FileHeader::treatEmptyAsStored()
{
   if (mCompressMethod != Stored && mCompressedSize == 0 && mUncompressedSize == 0)
      mCompressMethod = Stored;
}

void FileHeader::readSharedFields(FieldBlock& block, U16& nameLength, U16& extraLength)
{
   // Five 16-bit fields, three 32-bit ones and the two lengths make 26 bytes, which with the
   // signature's 4 fill BaseSize.
   mExtractVer = block.getU16();
   mFlags = block.getU16();
   mCompressMethod = block.getU16();
   mModTime = block.getU16();
   mModDate = block.getU16();
   mCRC32 = block.getU32();
   mCompressedSize = block.getU32();
   mUncompressedSize = block.getU32();
   nameLength = block.getU16();
   extraLength = block.getU16();
}

void FileHeader::writeSharedFields(FieldBlock& block, U16 nameLength) const
{
   block.putU16(mExtractVer);
   block.putU16(mFlags);
   block.putU16(mCompressMethod);
   block.putU16(mModTime);
   block.putU16(mModDate);
   block.putU32(mCRC32);
   block.putU32(mCompressedSize);
   block.putU32(mUncompressedSize);
   block.putU16(nameLength);
   block.putU16(0);
}

bool FileHeader::readNameAndExtra(Stream* stream, U16 nameLength, U16 extraLength)
{
   if (!readOwnedText(stream, nameLength, mFilename))
      return false;
   return extraLength == 0 || stream->setPosition(stream->getPosition() + extraLength);
}

bool FileHeader::read(Stream* stream)
{
   FieldBlock block(BaseSize);
   if (!block.readRecord(stream, Signature, mHeaderSig))
      return false;
   U16 nameLength, extraLength;
   readSharedFields(block, nameLength, extraLength);
   if (!readNameAndExtra(stream, nameLength, extraLength))
      return false;
   treatEmptyAsStored();
   return true;
}

bool FileHeader::write(Stream* stream)
{
   U32 nameLength = mFilename ? U32(std::strlen(mFilename)) : 0;
   // The length field has 16 bits, so a longer name is refused before a byte is written.
   if (nameLength > 0xFFFF)
      return false;
   FieldBlock block(BaseSize);
   block.putU32(Signature);
   writeSharedFields(block, U16(nameLength));
   return stream->write(block.size(), block.bytes()) && stream->write(nameLength, getFilename());
}
} // namespace Zip
