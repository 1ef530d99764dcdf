// Shared helpers of the resource manager and zip archive tests.
#include "support/resourceTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "console/console.h"
#include "core/memStream.h"
#include "core/zip/zipCentralDir.h"
#include "core/crc.h"

// Supports archive tests from three sides: recording console output, producing archives and
// reading them back. makeZip stages files and runs the external zip program through runProgram,
// while writeRawArchive emits each record itself into a StringStream, so that recorded fields may
// disagree with the data. Reading goes through readInPieces, which reports failure by clearing the
// caller's ok flag. The recorder depends on one file-wide pointer shared by Capture and the
// console callback.
extern char** environ;

namespace ResourceTest
{
namespace
{
// The callback gets no context argument, so this pointer tells it where to record. There is one
// slot, so Capture objects must not overlap.
Capture* gCapture = nullptr;

void captureConsumer(U32, const char* text)
{
   if (gCapture)
      gCapture->messages.push_back(text);
}

// A growing in-memory stream for the record writers.
class StringStream : public Stream
{
public:
   std::string bytes;
   StringStream() { setStatus(Ok); }
   bool hasCapability(U32) const override { return true; }
   // The stream only appends, so its position is its length; writeRawArchive relies on this to
   // learn record offsets.
   U32 getPosition() const override { return U32(bytes.size()); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() const override { return U32(bytes.size()); }

protected:
   bool _read(U32, void*) override { return false; }
   bool _write(U32 size, const void* source) override
   {
      bytes.append(static_cast<const char*>(source), size);
      return true;
   }
};

// The fields a member's local header and its central-directory record both carry.
void describe(Zip::FileHeader& header, const RawMember& member)
{
   header.setFilename(member.name.c_str());
   header.mCompressMethod = member.method;
   header.mFlags = member.flags;
   header.mCRC32 = member.crc ? member.crc : crcOf(member.data);
   // Both sizes are equal because the data is never compressed here. With zeroSizes only the
   // records say 0; the bytes themselves are still written.
   header.mCompressedSize = header.mUncompressedSize = member.zeroSizes ? 0 : U32(member.data.size());
}
} // namespace

Capture::Capture()
{
   // Set before the consumer is added, so that the first message already has a place to go; the
   // destructor undoes the two steps in reverse.
   gCapture = this;
   Con::addConsumer(captureConsumer);
}

Capture::~Capture()
{
   Con::removeConsumer(captureConsumer);
   gCapture = nullptr;
}

bool Capture::contains(const std::string& text) const
{
   for (const std::string& message : messages)
      if (message.find(text) != std::string::npos)
         return true;
   return false;
}

std::string Capture::all() const
{
   std::string joined;
   for (const std::string& message : messages)
      joined += message + "\n";
   return joined;
}

int runProgram(const std::string& folder, const std::vector<std::string>& arguments)
{
   // The entries point into the caller's strings, which stay alive through the spawn. At least one
   // argument is needed, since the first names the program.
   std::vector<char*> argv;
   for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
   argv.push_back(nullptr);
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // Changes the folder in the child only; the test process keeps its own working directory.
   posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
   pid_t child;
   int result = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
   posix_spawn_file_actions_destroy(&actions);
   if (result != 0)
      return -1;
   int status;
   // A child ended by a signal has no exit status and counts as -1, like one that could not be
   // started.
   if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
      return -1;
   return WEXITSTATUS(status);
}

std::string makeZip(const TempFolder& folder, const std::string& archiveName, const FileSet& files,
                    const std::vector<std::string>& options)
{
   std::string stage = folder.makeFolder("stage-" + archiveName);
   for (const auto& [name, contents] : files)
      folder.writeFile("stage-" + archiveName + "/" + name, contents);
   std::string archive = folder / archiveName;
   // The archive name may contain folders, as in "sub/a.zip", and zip does not create them.
   std::filesystem::create_directories(std::filesystem::path(archive).parent_path());
   std::vector<std::string> arguments = {"zip", "-q", "-r", "-X"};
   arguments.insert(arguments.end(), options.begin(), options.end());
   arguments.push_back(archive);
   // Archiving "." from inside the staging folder makes the member names relative to it.
   arguments.push_back(".");
   if (runProgram(stage, arguments) != 0)
      return "";
   std::filesystem::remove_all(stage);
   return archive;
}

// Expects ok to be true on entry, since readInPieces reads nothing otherwise. The member is closed
// even after a failed read.
std::string readMember(Zip::ZipArchive* archive, const std::string& path, U32 pieceSize, bool& ok)
{
   Stream* stream = archive->openFile(path.c_str());
   if (!stream)
   {
      ok = false;
      return "";
   }
   std::string bytes = readInPieces(*stream, pieceSize, ok);
   archive->closeFile(stream);
   return bytes;
}

bool openMemoryArchive(ArchiveRef& archive, std::string& bytes, std::unique_ptr<MemStream>& memory)
{
   // Replaces any stream memory held before, so an archive still reading from that one must be
   // finished first.
   memory = std::make_unique<MemStream>(U32(bytes.size()), bytes.data(), true, false);
   return archive->openArchive(memory.get());
}

std::string sampleBytes(size_t size, unsigned seed)
{
   std::string bytes(size, 0);
   // Unsigned arithmetic wraps around, so the same size and seed give the same bytes on each run.
   // Seed 0 starts from state 1.
   unsigned state = seed * 2654435761u + 1;
   for (size_t i = 0; i < size; i++)
   {
      // The top four bits are 0 for about one state in sixteen, which picks the random byte;
      // otherwise a letter from a to l follows. From state 1 the next is 1103527590: its top bits
      // are 4, and 16838 % 12 = 2 gives 'c'.
      state = state * 1103515245u + 12345u;
      // Mostly words from a small alphabet, now and then a random byte.
      bytes[i] = (state >> 28) == 0 ? char(state >> 16) : char('a' + ((state >> 16) % 12));
   }
   return bytes;
}

// Stops at the first failed read and returns what was read until then. pieceSize must be above 0,
// or the position would never move.
std::string readInPieces(Stream& stream, U32 pieceSize, bool& ok)
{
   std::string result;
   std::vector<char> piece(pieceSize);
   U32 size = stream.getStreamSize();
   while (ok && stream.getPosition() < size)
   {
      // The last piece shrinks to what is left: 10 bytes in pieces of 4 are read as 4, 4 and 2.
      U32 count = std::min(pieceSize, size - stream.getPosition());
      if (!stream.read(count, piece.data()))
         ok = false;
      else
         result.append(piece.data(), count);
   }
   return result;
}

U32 crcOf(const std::string& bytes)
{
   // Zip's CRC-32 ends with a bitwise complement, applied here to the value calculateCRC returns.
   return ~calculateCRC(bytes.data(), U32(bytes.size()), InitialCRC);
}

std::string writeRawArchive(const std::vector<RawMember>& members, const std::string& comment, U16 diskNumber)
{
   StringStream out;
   std::vector<U32> offsets;
   for (const RawMember& member : members)
   {
      // Noted before the local header is written, because the central directory has to point to
      // the header and not to the data.
      offsets.push_back(out.getPosition());
      Zip::FileHeader header;
      describe(header, member);
      header.write(&out);
      out.write(U32(member.data.size()), member.data.data());
   }
   U32 directoryStart = out.getPosition();
   for (size_t i = 0; i < members.size(); i++)
   {
      const RawMember& member = members[i];
      Zip::CentralDir record;
      describe(record, member);
      record.mLocalHeadOffset = offsets[i];
      record.write(&out);
   }
   Zip::EndOfCentralDir end;
   end.mDiskNum = diskNumber;
   end.mNumEntriesInThisCD = end.mTotalEntriesInCD = U16(members.size());
   end.mCDOffset = directoryStart;
   // Measured after the last directory record and before the end record, so it covers the
   // directory alone.
   end.mCDSize = out.getPosition() - directoryStart;
   end.setZipComment(comment.c_str());
   end.write(&out);
   return out.bytes;
}
} // namespace ResourceTest
