// The central-directory records of a zip archive and the search for the end record.
#include "core/zip/zipCentralDir.h"

#include <cstring>

#include "core/memory.h"
#include "core/zip/zip64.h"

namespace Zip
{
// Turns central-directory records and the end record into fields and back. Both read methods take
// a fixed-size block with a signature check, then the variable-length parts whose lengths that
// block gave, so the stream must stand at the record's first byte; for the end record,
// findInStream puts it there. A failed read can leave fields already changed. Unusable zip64
// values do not fail the read but mark the record as refused.
CentralDir::CentralDir()
   : mVersionMadeBy(20), mDiskNumStart(0), mInternalFileAttr(0), mExternalFileAttr(0), mLocalHeadOffset(0),
     mFileComment(nullptr), mDataLimit(0xFFFFFFFF), mRefusal(nullptr)
{
   mHeaderSig = Signature;
}

CentralDir::~CentralDir()
{
   Memory::free(mFileComment);
   Memory::free(mRefusal);
}

// The old text is freed before the copy, so comment must not point into the text held now. Null
// and an empty text both store a null pointer.
void CentralDir::setFileComment(const char* comment)
{
   Memory::free(mFileComment);
   mFileComment = nullptr;
   if (comment && *comment)
   {
      U32 length = U32(std::strlen(comment));
      mFileComment = static_cast<char*>(Memory::alloc(length + 1));
      std::memcpy(mFileComment, comment, length + 1);
   }
}

void CentralDir::setFromHeader(const FileHeader& header)
{
   mExtractVer = header.mExtractVer;
   mFlags = header.mFlags;
   mCompressMethod = header.mCompressMethod;
   mModTime = header.mModTime;
   mModDate = header.mModDate;
   mCRC32 = header.mCRC32;
   mCompressedSize = header.mCompressedSize;
   mUncompressedSize = header.mUncompressedSize;
   setFilename(header.getFilename());
}

bool CentralDir::read(Stream* stream)
{
   FieldBlock block(BaseSize);
   if (!block.readRecord(stream, Signature, mHeaderSig))
      return false;
   // The getters consume the block in order and must follow the layout: 4 bytes of signature, 2 of
   // version, 26 of shared fields, then 2 + 2 + 2 + 4 + 4, which makes 46.
   mVersionMadeBy = block.getU16();
   U16 nameLength, extraLength;
   readSharedFields(block, nameLength, extraLength);
   U16 commentLength = block.getU16();
   mDiskNumStart = block.getU16();
   mInternalFileAttr = block.getU16();
   mExternalFileAttr = block.getU32();
   mLocalHeadOffset = block.getU32();

   // The stream holds these three parts in this order. The extra field needs the fixed fields set
   // already, because it checks them for zip64 marks.
   if (!readOwnedText(stream, nameLength, mFilename) || !readExtraField(stream, extraLength) ||
       !readOwnedText(stream, commentLength, mFileComment))
      return false;
   treatEmptyAsStored();
   return true;
}

bool CentralDir::readExtraField(Stream* stream, U16 length)
{
   Memory::free(mRefusal);
   mRefusal = nullptr;
   if (!Zip64::hasMarkedFields(*this))
      return length == 0 || stream->setPosition(stream->getPosition() + length);
   // Marked fields without an extra field still go to the parser, with length 0; the one-byte
   // allocation gives it a buffer.
   U8* extra = static_cast<U8*>(Memory::alloc(length ? length : 1));
   bool read = length == 0 || stream->read(length, extra);
   char reason[Zip64::ReasonLength];
   if (read && !Zip64::readExtendedInformation(extra, length, *this, reason))
   {
      U32 size = U32(std::strlen(reason)) + 1;
      mRefusal = static_cast<char*>(Memory::alloc(size));
      std::memcpy(mRefusal, reason, size);
   }
   Memory::free(extra);
   // A refusal still returns true, so read goes on to the comment and the stream ends behind this
   // record.
   return read;
}

bool CentralDir::write(Stream* stream)
{
   U32 nameLength = U32(std::strlen(getFilename()));
   U32 commentLength = U32(std::strlen(getFileComment()));
   // Both lengths go into 16-bit fields, where 65536 would become 0. Testing here, before the
   // first write, leaves the stream untouched on refusal.
   if (nameLength > 0xFFFF || commentLength > 0xFFFF)
      return false;
   FieldBlock block(BaseSize);
   block.putU32(Signature);
   block.putU16(mVersionMadeBy);
   writeSharedFields(block, U16(nameLength));
   block.putU16(U16(commentLength));
   block.putU16(mDiskNumStart);
   block.putU16(mInternalFileAttr);
   block.putU32(mExternalFileAttr);
   block.putU32(mLocalHeadOffset);
   return stream->write(block.size(), block.bytes()) && stream->write(nameLength, getFilename()) &&
          stream->write(commentLength, getFileComment());
}

EndOfCentralDir::EndOfCentralDir()
   : mHeaderSig(Signature), mDiskNum(0), mStartCDDiskNum(0), mNumEntriesInThisCD(0), mTotalEntriesInCD(0),
     mCDSize(0), mCDOffset(0), mCommentSize(0), mZipComment(nullptr)
{
}

EndOfCentralDir::~EndOfCentralDir()
{
   Memory::free(mZipComment);
}

bool EndOfCentralDir::findInStream(Stream* stream)
{
   U32 size = stream->getStreamSize();
   if (size < BaseSize)
      return false;
   U32 start = stream->getPosition();

   // The record and its longest comment fit in the last BaseSize + 65535 bytes.
   U32 tailLength = size < BaseSize + MaxCommentLength ? size : BaseSize + MaxCommentLength;
   // A stream of 100000 bytes gives a tail of 65557 bytes that starts at 34443.
   U32 tailStart = size - tailLength;
   U8* tail = static_cast<U8*>(Memory::alloc(tailLength));
   bool found = false;
   if (stream->setPosition(tailStart) && stream->read(tailLength, tail))
   {
      for (U32 offset = tailLength - BaseSize + 1; offset-- > 0;)
      {
         const U8* at = tail + offset;
         U32 signature = U32(at[0]) | (U32(at[1]) << 8) | (U32(at[2]) << 16) | (U32(at[3]) << 24);
         U32 commentLength = U32(at[20]) | (U32(at[21]) << 8);
         // In a 100-byte stream with a 10-byte comment the search starts at offset 78 and matches
         // at 68, since 68 + 22 + 10 = 100.
         if (signature == Signature && offset + BaseSize + commentLength == tailLength)
         {
            found = stream->setPosition(tailStart + offset);
            break;
         }
      }
   }
   Memory::free(tail);
   if (!found)
      stream->setPosition(start);
   return found;
}

bool EndOfCentralDir::read(Stream* stream)
{
   FieldBlock block(BaseSize);
   if (!block.readRecord(stream, Signature, mHeaderSig))
      return false;
   mDiskNum = block.getU16();
   mStartCDDiskNum = block.getU16();
   mNumEntriesInThisCD = block.getU16();
   mTotalEntriesInCD = block.getU16();
   mCDSize = block.getU32();
   mCDOffset = block.getU32();
   U16 commentLength = block.getU16();
   Memory::free(mZipComment);
   mZipComment = nullptr;
   // The size stays 0 until the comment is completely read, so write never puts out a partly
   // filled buffer.
   mCommentSize = 0;
   if (commentLength)
   {
      mZipComment = static_cast<U8*>(Memory::alloc(commentLength));
      if (!stream->read(commentLength, mZipComment))
         return false;
      mCommentSize = commentLength;
   }
   return true;
}

bool EndOfCentralDir::write(Stream* stream)
{
   FieldBlock block(BaseSize);
   block.putU32(Signature);
   block.putU16(mDiskNum);
   block.putU16(mStartCDDiskNum);
   block.putU16(mNumEntriesInThisCD);
   block.putU16(mTotalEntriesInCD);
   block.putU32(mCDSize);
   block.putU32(mCDOffset);
   block.putU16(mCommentSize);
   return stream->write(block.size(), block.bytes()) && (mCommentSize == 0 || stream->write(mCommentSize, mZipComment));
}

void EndOfCentralDir::setZipComment(U16 length, const U8* comment)
{
   Memory::free(mZipComment);
   mZipComment = nullptr;
   // A null comment counts as length 0 whatever length says, so write can go by the size alone.
   mCommentSize = comment ? length : 0;
   if (mCommentSize)
   {
      mZipComment = static_cast<U8*>(Memory::alloc(mCommentSize));
      std::memcpy(mZipComment, comment, mCommentSize);
   }
}

void EndOfCentralDir::setZipComment(const char* comment)
{
   // Longer texts are cut to 65535 bytes; without the limit the cast would turn 65536 into 0 and
   // drop the comment.
   size_t length = comment ? std::strlen(comment) : 0;
   setZipComment(U16(length > MaxCommentLength ? MaxCommentLength : length), reinterpret_cast<const U8*>(comment));
}
} // namespace Zip
