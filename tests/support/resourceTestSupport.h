// Shared helpers of the resource manager and zip archive tests: a started console with a
// message recorder, archives made by the system's zip program, archives written record by
// record for the cases that program cannot make, and readers that take a stream apart in
// pieces of a chosen size.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memStream.h"
#include "core/stream.h"
#include "core/zip/zipArchive.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"

namespace ResourceTest
{
// Creates the string table and starts the console unless it runs already.
using EngineStart::startConsole;

// Records every console message while it exists.
class Capture
{
public:
   Capture();
   ~Capture();
   Capture(const Capture&) = delete;
   Capture& operator=(const Capture&) = delete;

   // True when a message contains the text.
   bool contains(const std::string& text) const;
   std::string all() const;

   std::vector<std::string> messages;
};

// A new archive, its reference released at the end of the scope.
struct ArchiveRef
{
   ArchiveRef() = default;
   ~ArchiveRef() { archive->release(); }
   ArchiveRef(const ArchiveRef&) = delete;
   ArchiveRef& operator=(const ArchiveRef&) = delete;

   Zip::ZipArchive* operator->() const { return archive; }

   Zip::ZipArchive* archive = new Zip::ZipArchive;
};

// Runs a program with its arguments (no shell) in a folder; its exit status, or -1.
int runProgram(const std::string& folder, const std::vector<std::string>& arguments);

typedef std::map<std::string, std::string> FileSet; // member path -> contents

// Lays the files out in a fresh staging folder and archives them all with `zip -r -X`
// (options such as "-0", "-9", "-P", "password" go before the names). Returns the archive's
// full path, or "" when zip failed.
std::string makeZip(const TempFolder& folder, const std::string& archiveName, const FileSet& files,
                    const std::vector<std::string>& options = {});

// Bytes that compress a little but not to nothing, so deflate has work to do.
std::string sampleBytes(size_t size, unsigned seed);

// Reads the whole stream from its position to its size in pieces of pieceSize; every read
// must succeed. ok is cleared on a failed read.
std::string readInPieces(Stream& stream, U32 pieceSize, bool& ok);

// The whole member at the path read in pieces of pieceSize and closed again; ok is cleared
// when it does not open or a read fails.
std::string readMember(Zip::ZipArchive* archive, const std::string& path, U32 pieceSize, bool& ok);

// Opens an archive for reading over the bytes, through a memory stream kept in memory (both
// must outlive the archive's use).
bool openMemoryArchive(ArchiveRef& archive, std::string& bytes, std::unique_ptr<MemStream>& memory);

// One member of an archive written record by record.
struct RawMember
{
   std::string name;
   std::string data;      // stored as it is
   U16 method = 0;        // recorded method (the data is not compressed whatever it says)
   U16 flags = 0;
   U32 crc = 0;           // 0: the data's real CRC-32
   bool zeroSizes = false; // record both sizes as 0
};
// An archive in memory built from the members, with an optional comment; its end record's
// disk numbers can be set for the multi-disk case.
std::string writeRawArchive(const std::vector<RawMember>& members, const std::string& comment = "",
                            U16 diskNumber = 0);

U32 crcOf(const std::string& bytes);
} // namespace ResourceTest
