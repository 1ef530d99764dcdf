// FilterStream: a stream that reads through another one. Reads come from the inner stream
// with its status; capabilities, position and size are the inner stream's; writing is refused.
#pragma once

#include "core/stream.h"

class FilterStream : public Stream
{
public:
   ~FilterStream() override {}

   virtual bool attachStream(Stream* stream) = 0;
   virtual void detachStream() = 0;
   virtual Stream* getStream() const = 0;

   // Without an inner stream these answer no, 0 and false.
   bool hasCapability(U32 capabilities) const override;
   U32 getPosition() const override;
   bool setPosition(U32 position) override;
   U32 getStreamSize() const override;

protected:
   bool _read(U32 size, void* destination) override;
   bool _write(U32 size, const void* source) override;
};
