// FileStream: a buffered stream over a platform File. The buffer holds one run of bytes of a
// single 8192-byte window (aligned to 8192 in the file), so many small typed reads and writes
// become window-sized file operations; requests that do not fit the rest of their window go
// straight to the file, so large blocks are never copied twice.
#pragma once

#include "core/stream.h"
#include "platform/platformFile.h"

class FileStream : public Stream
{
public:
   enum AccessMode
   {
      Read = File::Read,
      Write = File::Write,
      ReadWrite = File::ReadWrite,
      WriteAppend = File::WriteAppend,
   };

   static constexpr U32 BufferSize = 8192;

   FileStream();
   // Writes a dirty buffer back and closes the file.
   ~FileStream() override;

   // Opens the path (closing, with its buffer written back, a file already open).
   virtual bool open(const char* path, AccessMode mode);
   // Creates a new file for reading and writing (File::createExclusive); false when the name is
   // taken.
   bool createExclusive(const char* path, U32 permissions);
   virtual void close();

   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   // The file's size, or the end of the buffered bytes when they reach past it.
   U32 getStreamSize() const override;
   // Writes a dirty buffer back to the file.
   bool flush();

protected:
   // Fewer bytes than asked (the end of the file) fails with EOS.
   bool _read(U32 size, void* destination) override;
   bool _write(U32 size, const void* source) override;

private:
   static constexpr U32 NothingBuffered = U32_MAX;

   static U32 windowStart(U32 position) { return position & ~(BufferSize - 1); }
   static U32 windowEnd(U32 position) { return windowStart(position) + BufferSize - 1; }

   bool isBuffered() const { return mBufferHead != NothingBuffered; }
   U8* bufferAt(U32 position) { return mBuffer + (position - windowStart(position)); }
   // Empties the buffer state (the end-of-file flag too).
   void clearBuffer();
   // Takes the File's status as the stream's.
   void takeFileStatus() { setStatus(Status(mFile.getStatus())); }
   // After the File was opened in mode: the stream's status and capabilities; false on failure.
   bool takeOpenedFile(AccessMode mode);
   // Reads the rest of a request (position at the File's position) straight from the file or
   // through a freshly filled buffer.
   bool readFromFile(U8* destination, U32 size);
   bool failAtEnd();

   File mFile;
   U32 mCapabilities;
   U8 mBuffer[BufferSize];
   U32 mBufferHead;     // file position of the first buffered byte
   U32 mBufferPosition; // current position while something is buffered
   U32 mBufferTail;     // file position of the last buffered byte
   bool mDirty;
   bool mEndOfFile; // the buffered bytes end where the file ends
};
