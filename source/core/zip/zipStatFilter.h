// ZipStatFilter: a filter over a member's read or write stream that counts the bytes passing
// through it into a record's uncompressed size and sums their CRC-32 into the record's CRC.
#pragma once

#include "core/filterStream.h"
#include "core/zip/zipCentralDir.h"

namespace Zip
{
class ZipStatFilter : public FilterStream
{
public:
   explicit ZipStatFilter(CentralDir* record = nullptr) : mStream(nullptr), mRecord(record) {}
   // Finishes the CRC when still attached.
   ~ZipStatFilter() override;

   void setRecord(CentralDir* record) { mRecord = record; }

   // Starts the count: the record's size becomes 0 and its CRC 0xFFFFFFFF.
   bool attachStream(Stream* stream) override;
   // Applies the final inversion to the record's CRC.
   void detachStream() override;
   Stream* getStream() const override { return mStream; }

protected:
   bool _read(U32 size, void* destination) override;
   bool _write(U32 size, const void* source) override;

private:
   void count(U32 size, const void* bytes);

   Stream* mStream;
   CentralDir* mRecord;
};
} // namespace Zip
