// StreamObject, the script object that exposes a Stream engine code hands it, and
// FileStreamObject, a stream object over a file of its own that scripts open by name.
#pragma once

#include "sim/simObject.h"
#include "core/fileStream.h"

class StreamObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(StreamObject, SimObject);

   // Result buffers of readLine and readString: longer lines and strings are cut.
   static constexpr U32 LineBufferSize = 256;

   // The stream is not owned; none wraps nothing.
   explicit StreamObject(Stream* stream = nullptr) : mStream(stream) {}

   // Scripts cannot make one: without a stream to wrap registration fails.
   bool onAdd() override;

   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

   // "Ok", "IOError", "EOS", "IllegalCall", "Closed", "UnknownError" or "Invalid"; "" when
   // nothing is wrapped.
   const char* getStatus() const;
   // True when nothing is wrapped, the stream is at its end or it failed (an I/O error).
   bool isEOS() const;
   // The long string's characters, read into a result buffer; "" when nothing is wrapped or
   // the length is negative.
   const char* readLongString(S32 maxLength);

protected:
   Stream* mStream;
};

class FileStreamObject : public StreamObject
{
public:
   DECLARE_CONSOLE_CLASS(FileStreamObject, StreamObject);

   FileStreamObject() = default;
   ~FileStreamObject() override;

   // Registers like any object: it wraps its own file once opened.
   bool onAdd() override;

   // Opens the file (named as scripts name it) in a mode "Read", "Write", "ReadWrite" or
   // "WriteAppend" (any letter case); every mode that writes passes the writable-path test.
   bool open(const char* fileName, const char* mode);
   void close();

private:
   FileStream mFileStream;
};
