// The built-in test "Zip/Read": members of the baseline read with their CRC checked, then the
// same members written into new archives and read back.
#include "unit/memoryTester.h"
#include "unit/tests/zip/zipTest.h"

using namespace ZipTest;

// Reading is checked in three situations: from the baseline, from an archive written and closed by
// makeTestZip(), and from an archive still open for writing. readMembers() serves the first two,
// so makeTestZip() has to write each name in mMembers and must run before the second call.
CreateUnitTest(ZipTestRead, "Zip/Read")
{
   const char* const mMembers[3] = {"test.txt", "console.log", "folder/OpenAL32.dll"};

   void run() override
   {
      UnitTesting::MemoryTester memory;
      memory.mark();
      prepare();

      readMembers(baselineArchive());
      test(makeTestZip(), "Failed to make test zip");
      readMembers(workingArchive());
      writeAndReadBack();

      test(memory.check(), "Zip read test leaked memory!");
   }

   void readMembers(StringTableEntry path)
   {
      ArchiveHandle archive;
      if (!archive->openArchive(path, Zip::ZipArchive::Read))
      {
         fail("Unable to open zip file");
         return;
      }
      // The member's path doubles as the failure message, so the report shows which one failed.
      for (const char* member : mMembers)
         test(testReadFile(*this, archive.get(), member), member);
      test(!testReadFile(*this, archive.get(), "hopefullyDoesntExist.bla.bla.foo"),
           "Opening a file the didn't exist succeeded");
   }

   bool makeTestZip()
   {
      ArchiveHandle archive;
      if (!archive->openArchive(workingArchive(), Zip::ZipArchive::Write))
      {
         fail("Unable to open zip file");
         return false;
      }
      bool made = true;
      // The loop goes on after a failure so that each bad member is reported. No text is passed,
      // so these members hold TestLine, not the baseline's contents.
      for (const char* member : mMembers)
         if (!writeFile(archive.get(), member))
         {
            fail("Failed to write file into test zip");
            made = false;
         }
      return archive->closeArchive() && made;
   }

   void writeAndReadBack()
   {
      ArchiveHandle archive;
      if (!archive->openArchive(scratchArchive(), Zip::ZipArchive::ReadWrite))
      {
         fail("Unable to open zip file");
         return;
      }
      // prepare() deleted the scratch archive, so this member is written and read back without the
      // archive being closed in between.
      test(writeFile(archive.get(), "test.txt"), "Failed to write file to test zip");
      test(testReadFile(*this, archive.get(), "test.txt"), "Failed to read file back from test zip");

      Stream* stream = archive->openFile("writeTest.txt", Zip::ZipArchive::Write);
      if (!stream)
      {
         fail("Could not open file for write");
         return;
      }
      stream->writeLine("Test text to make a valid file");
      // The writing stream is deliberately still open here; closing it earlier would defeat the
      // check that a reader is refused.
      Stream* reader = archive->openFile("writeTest.txt", Zip::ZipArchive::Read);
      test(!reader, "Succeeded in opening a file for read that's already open for write");
      if (reader)
         archive->closeFile(reader);
      archive->closeFile(stream);
      archive->closeArchive();
   }
};
