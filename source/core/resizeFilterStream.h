// ResizeFilterStream: shows the bytes [start, start + size) of another stream as a stream of
// its own, leaving the inner stream's position as it found it.
#pragma once

#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
public:
   ResizeFilterStream();
   ~ResizeFilterStream() override;

   // Attaches over the whole inner stream; the status is EOS until setStreamOffset.
   bool attachStream(Stream* stream) override;
   void detachStream() override;
   Stream* getStream() const override { return mStream; }
   // Sets the window; false without an inner stream or when the window does not lie inside it.
   bool setStreamOffset(U32 start, U32 size);

   U32 getPosition() const override;
   // A position at or past the window's end moves to its end and gives false.
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override { return mSize; }

protected:
   // Reads from the window; asking for more than it still holds reads what is there and fails
   // with EOS.
   bool _read(U32 size, void* destination) override;

private:
   Stream* mStream;
   U32 mStart;
   U32 mSize;
   U32 mPosition;
};
