// Zip::Compressor: one compression method of zip members, making the streams that read and
// write a member's data. Each compressor is a static object that links itself into one global list.
#pragma once

#include "core/stream.h"
#include "core/zip/zipCentralDir.h"

namespace Zip
{
class Compressor
{
public:
   Compressor(S32 method, const char* name);
   virtual ~Compressor() {}
   Compressor(const Compressor&) = delete;
   Compressor& operator=(const Compressor&) = delete;

   // A new stream delivering the member's uncompressed data, read from source, which stands
   // at the member's data (after the encryption header for encrypted members); none when the
   // record cannot be read this way.
   virtual Stream* createReadStream(const CentralDir* record, Stream* source) = 0;
   // A new stream that compresses what is written to it into destination; none when the
   // method cannot write.
   virtual Stream* createWriteStream(CentralDir* record, Stream* destination) = 0;

   S32 getMethod() const { return mMethod; }
   const char* getName() const { return mName; }

   // The compressor of that method, or none.
   static Compressor* findCompressor(S32 method);
   // The name the zip format gives a method id, whether or not a compressor reads it
   // ("unknown" for an id it does not name).
   static const char* getMethodName(S32 method);

private:
   S32 mMethod;
   const char* mName;
   Compressor* mNext;

   // Zero before any constructor runs, so registration order does not matter.
   static Compressor* smHead;
};

// The length of the member's own data in the source: the compressed size, less the
// encryption header of an encrypted member. False when the record is too short for it.
bool getDataLength(const CentralDir* record, U32& length);
} // namespace Zip
