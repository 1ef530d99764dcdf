// Zip local file headers and the little-endian field blocks of every zip record.
#include "core/zip/zipHeaders.h"

#include <cstring>

#include "core/memory.h"
#include "platform/platformAssert.h"

namespace Zip
{
U16 FieldBlock::getU16()
{
   AssertFatal(mOffset + 2 <= mSize, "FieldBlock::getU16 - reading past the block");
   U16 value = U16(mBytes[mOffset] | (mBytes[mOffset + 1] << 8));
   mOffset += 2;
   return value;
}

U32 FieldBlock::getU32()
{
   U32 low = getU16();
   return low | (U32(getU16()) << 16);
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
   Memory::free(text);
   text = nullptr;
   if (length == 0)
      return true;
   text = static_cast<char*>(Memory::alloc(U32(length) + 1));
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

bool FileHeader::read(Stream* stream)
{
   FieldBlock block(BaseSize);
   if (!stream->read(block.size(), block.bytes()))
      return false;
   mHeaderSig = block.getU32();
   if (mHeaderSig != Signature)
      return false;
   mExtractVer = block.getU16();
   mFlags = block.getU16();
   mCompressMethod = block.getU16();
   mModTime = block.getU16();
   mModDate = block.getU16();
   mCRC32 = block.getU32();
   mCompressedSize = block.getU32();
   mUncompressedSize = block.getU32();
   U16 nameLength = block.getU16();
   U16 extraLength = block.getU16();
   if (!readOwnedText(stream, nameLength, mFilename))
      return false;
   // No extra-field kind is used: each one is skipped whole.
   if (extraLength && !stream->setPosition(stream->getPosition() + extraLength))
      return false;
   treatEmptyAsStored();
   return true;
}

bool FileHeader::write(Stream* stream)
{
   U32 nameLength = mFilename ? U32(std::strlen(mFilename)) : 0;
   if (nameLength > 0xFFFF)
      return false;
   FieldBlock block(BaseSize);
   block.putU32(Signature);
   block.putU16(mExtractVer);
   block.putU16(mFlags);
   block.putU16(mCompressMethod);
   block.putU16(mModTime);
   block.putU16(mModDate);
   block.putU32(mCRC32);
   block.putU32(mCompressedSize);
   block.putU32(mUncompressedSize);
   block.putU16(U16(nameLength));
   block.putU16(0);
   return stream->write(block.size(), block.bytes()) && stream->write(nameLength, getFilename());
}
} // namespace Zip
