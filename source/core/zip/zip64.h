// Zip64 records: the zip64 end record with the locator in front of the end record, which hold
// the directory's counts, size and offset when the end record's fields are marked as too small,
// and the extended-information extra field of a central-directory record, which holds the
// record's sizes, offset and disk likewise. The engine's positions and sizes are 32-bit: zip64
// values that fit are taken into the plain records, and larger ones refuse the archive or the
// member with the reason.
#pragma once

#include "platform/types.h"

class Stream;

namespace Zip
{
class CentralDir;
class EndOfCentralDir;

namespace Zip64
{
// Room for a reason, which names the field and its value.
constexpr U32 ReasonLength = 160;

// When the zip64 locator stands right before the end record at endPosition, reads the zip64
// end record it names and takes its disks, counts, size and offset into the end record. True
// when there is no locator and the end record marks none of its fields as zip64, or when the
// zip64 values were read and fit; false with the reason otherwise.
bool readEndRecord(Stream* stream, U32 endPosition, EndOfCentralDir& record, char (&reason)[ReasonLength]);

// Whether a field of the record is marked as held by the extended-information extra field.
bool hasMarkedFields(const CentralDir& record);

// Takes the values of the record's marked fields from the extended-information field among
// the extra fields; false with the reason when it is missing, too short or a value does not fit.
bool readExtendedInformation(const U8* extra, U32 length, CentralDir& record, char (&reason)[ReasonLength]);
} // namespace Zip64
} // namespace Zip
