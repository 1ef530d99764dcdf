// Zip local file headers: the record in front of every member's data, and the fixed-size
// little-endian field blocks that every zip record is read and written through.
#pragma once

#include "core/stream.h"
#include "platform/types.h"

namespace Zip
{
// Longest member path the archive handles (every path buffer holds this many characters).
constexpr U32 MaxPathLength = 1023;

// A fixed-size block of little-endian fields, read or written in one piece.
class FieldBlock
{
public:
   explicit FieldBlock(U32 size) : mSize(size), mOffset(0) {}

   // Fills the block from the stream and reads its leading signature into headerSig; false on
   // a short read or a signature other than the record's.
   bool readRecord(Stream* stream, U32 signature, U32& headerSig);

   U8* bytes() { return mBytes; }
   U32 size() const { return mSize; }

   U16 getU16();
   U32 getU32();
   U64 getU64();
   void putU16(U16 value);
   void putU32(U32 value);

private:
   static constexpr U32 Capacity = 56; // the largest record: the zip64 end record
   U8 mBytes[Capacity];
   U32 mSize;
   U32 mOffset;
};

// Reads length bytes into a new owned text (terminated); null with nothing to read.
bool readOwnedText(Stream* stream, U16 length, char*& text);

class FileHeader
{
public:
   static constexpr U32 Signature = 0x04034B50;
   static constexpr U32 BaseSize = 30;

   // General-purpose flag bits.
   enum Flags
   {
      Encrypted = 1 << 0,
      DataDescriptor = 1 << 3, // sizes and CRC follow the data (the encryption check byte is then the time's)
   };
   enum Method
   {
      Stored = 0,
      Deflated = 8,
      AESEncrypted = 99,
   };
   // The engine's own flags on a record.
   enum InternalFlags
   {
      Dirty = 1,   // written since the archive was opened
      Deleted = 4,
      Write = 8,   // open for writing
   };

   FileHeader();
   virtual ~FileHeader();
   FileHeader(const FileHeader&) = delete;
   FileHeader& operator=(const FileHeader&) = delete;

   // Reads the 30 fixed bytes, the name and the extra fields (skipped); false on a wrong
   // signature or a short read.
   virtual bool read(Stream* stream);
   // Writes the record with an empty extra field.
   virtual bool write(Stream* stream);

   // Replaces the name with an owned copy.
   void setFilename(const char* name);
   const char* getFilename() const { return mFilename ? mFilename : ""; }
   bool isEncrypted() const { return (mFlags & Encrypted) != 0; }

   U32 mHeaderSig;
   U16 mExtractVer;
   U16 mFlags;
   U16 mCompressMethod;
   U16 mModTime;
   U16 mModDate;
   U32 mCRC32;
   U32 mCompressedSize;
   U32 mUncompressedSize;
   char* mFilename;
   U32 mInternalFlags;

protected:
   // The fields the local header shares with the central-directory record, in their order:
   // from the version needed to extract to the extra field's length.
   void readSharedFields(FieldBlock& block, U16& nameLength, U16& extraLength);
   // The same fields, with the name's length and an empty extra field.
   void writeSharedFields(FieldBlock& block, U16 nameLength) const;
   // The name that follows the fixed fields, and the extra field after it, which is skipped
   // whole (no extra-field kind is used).
   bool readNameAndExtra(Stream* stream, U16 nameLength, U16 extraLength);
   // A record of a non-stored method whose sizes are both 0 holds nothing to inflate.
   void treatEmptyAsStored();
};
} // namespace Zip
