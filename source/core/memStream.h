// MemStream: a stream over a caller's memory block, which it never owns. Reads and writes stay
// inside the block; running into its end reports EOS.
#pragma once

#include "core/stream.h"

class MemStream : public Stream
{
public:
   MemStream(U32 size, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override { return mPosition; }
   // Past the end: UnknownError, false, and the position stays where it was.
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override { return mBufferSize; }

protected:
   // Copies what the block still holds; fewer bytes than asked fails with EOS.
   bool _read(U32 size, void* destination) override;
   // Copies what fits; EOS when the block is then full, false when not everything fitted.
   bool _write(U32 size, const void* source) override;

private:
   U32 mBufferSize;
   U8* mBuffer;
   U32 mCapabilities;
   U32 mPosition;
};
