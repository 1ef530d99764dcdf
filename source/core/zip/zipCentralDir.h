// The zip central directory's records: one CentralDir per member, and the end-of-central-
// directory record that locates the directory and carries the archive comment.
#pragma once

#include "core/zip/zipHeaders.h"

namespace Zip
{
class CentralDir : public FileHeader
{
public:
   static constexpr U32 Signature = 0x02014B50;
   static constexpr U32 BaseSize = 46;

   CentralDir();
   ~CentralDir() override;

   // Reads the 46 fixed bytes, the name, the extra field and the comment (kept). Of the extra
   // field only the zip64 values of the fields marked as held there are read; when they cannot
   // be, the record is read but refused (getRefusal).
   bool read(Stream* stream) override;
   // Writes the record with an empty extra field.
   bool write(Stream* stream) override;

   // Copies the fields and texts of a local header (the other fields stay).
   void setFromHeader(const FileHeader& header);
   // Replaces the comment with an owned copy.
   void setFileComment(const char* comment);
   const char* getFileComment() const { return mFileComment ? mFileComment : ""; }
   // Why the archive's reader refuses the record, or none.
   const char* getRefusal() const { return mRefusal; }

   U16 mVersionMadeBy;
   U16 mDiskNumStart;
   U16 mInternalFileAttr;
   U32 mExternalFileAttr;
   U32 mLocalHeadOffset;
   char* mFileComment;
   // Where the member's data must end: the next member's local header or the central
   // directory, as the archive's reader found them; the largest offset until then.
   U32 mDataLimit;

private:
   // Reads the extra field, taking the zip64 values of marked fields.
   bool readExtraField(Stream* stream, U16 length);

   char* mRefusal;
};

class EndOfCentralDir
{
public:
   static constexpr U32 Signature = 0x06054B50;
   static constexpr U32 BaseSize = 22;
   // The comment's length is a 16-bit field.
   static constexpr U32 MaxCommentLength = 0xFFFF;

   EndOfCentralDir();
   virtual ~EndOfCentralDir();
   EndOfCentralDir(const EndOfCentralDir&) = delete;
   EndOfCentralDir& operator=(const EndOfCentralDir&) = delete;

   // Looks for the record backwards from the end of the stream: a signature counts only when
   // the record's comment length reaches exactly to the end, so a signature inside a member's
   // data or inside the comment itself is passed over. On success the stream stands at the
   // record; on failure its position is put back.
   virtual bool findInStream(Stream* stream);
   virtual bool read(Stream* stream);
   virtual bool write(Stream* stream);
   virtual void setZipComment(U16 length, const U8* comment);
   virtual void setZipComment(const char* comment);

   U32 mHeaderSig;
   U16 mDiskNum;
   U16 mStartCDDiskNum;
   U16 mNumEntriesInThisCD;
   U16 mTotalEntriesInCD;
   U32 mCDSize;
   U32 mCDOffset;
   U16 mCommentSize;
   U8* mZipComment;
};
} // namespace Zip
