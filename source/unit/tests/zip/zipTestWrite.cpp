// The built-in test "Zip/Write": writing new and existing members in every mode, reopening,
// write locks, and an archive of 5000 members.
#include <initializer_list>

#include "platform/platformString.h"
#include "unit/memoryTester.h"
#include "unit/tests/zip/zipTest.h"

using namespace ZipTest;

// writeCheck() puts the scratch archive through one sequence: add a new member, overwrite it,
// reopen, overwrite again and try a second writer. run() varies the access mode and whether the
// archive already exists, so the order of its calls matters. Read mode goes through the same calls
// with failed opens and writes left unreported. writeTons() then fills a separate archive.
CreateUnitTest(ZipTestWrite, "Zip/Write")
{
   void run() override
   {
      UnitTesting::MemoryTester memory;
      memory.mark();

      prepare();
      writeCheck(scratchArchive(), Zip::ZipArchive::Read);
      writeCheck(scratchArchive(), Zip::ZipArchive::ReadWrite);
      deleteScratchArchives();
      // The first Write starts with no file; each later mode meets whatever the previous call
      // left, so the closing Read runs after three writing passes.
      for (Zip::ZipArchive::AccessMode mode :
           {Zip::ZipArchive::Write, Zip::ZipArchive::ReadWrite, Zip::ZipArchive::Write, Zip::ZipArchive::Read})
         writeCheck(scratchArchive(), mode);
      writeTons();

      test(memory.check(), "Zip write test leaked memory!");
   }

   // A member name not in the archive yet: "testWriteNew.txt", then with counters appended.
   bool uniqueName(Zip::ZipArchive* archive, char (&name)[256])
   {
      strFormat(name, sizeof(name), "%s", "testWriteNew.txt");
      // The plain name is tried first, then suffixes from ".0000". If the plain name and ".0000"
      // are taken, the result is "testWriteNew.txt.0001".
      for (U32 counter = 0; archive->findFileInfo(name); counter++)
      {
         // Four hex digits give 65536 suffixes, 0000 to ffff; the search gives up after the last.
         if (counter > 0xFFFF)
         {
            fail("writeFile - got stuck in an infinite loop looking for a unique filename");
            return false;
         }
         strFormat(name, sizeof(name), "%s.%04x", "testWriteNew.txt", counter);
      }
      return true;
   }

   void writeCheck(StringTableEntry path, Zip::ZipArchive::AccessMode mode)
   {
      bool reporting = mode != Zip::ZipArchive::Read;
      ArchiveHandle archive;
      if (!archive->openArchive(path, mode))
      {
         if (reporting)
            fail("Unable to open zip file");
         return;
      }
      char name[256];
      if (!uniqueName(archive.get(), name))
         return;
      bool written = writeFile(archive.get(), name);
      if (reporting)
      {
         test(written, "Couldn't write to a file that didn't already exist");
         test(writeFile(archive.get(), name, "This is a test of overwriting the file."),
              "Couldn't write to a file that we've already written to");
      }
      // Reopening in the same mode makes the next write start from a newly opened archive, not
      // from the state the earlier writes left in memory.
      archive->closeArchive();
      if (!archive->openArchive(path, mode))
      {
         if (reporting)
            fail("Unable to re-open zip file. Strange!");
         return;
      }
      written = writeFile(archive.get(), name, "This is a test of overwriting the file again.");
      if (reporting)
         test(written, "Couldn't write to a file that already existed");

      // When this first open is refused, as is expected in Read mode, the lock check is skipped
      // without a failure.
      Stream* locked = archive->openFile("writeLockTest.txt", Zip::ZipArchive::Write);
      if (locked)
      {
         locked->writeLine("Test text to make a valid file");
         Stream* again = archive->openFile("writeLockTest.txt", Zip::ZipArchive::Write);
         test(!again, "Opening a file for write multiple times should have failed");
         if (again)
            archive->closeFile(again);
         archive->closeFile(locked);
      }
      archive->closeArchive();
   }

   void writeTons()
   {
      ArchiveHandle archive;
      // deleteScratchArchives() does not cover this archive, so it stays in the test folder after
      // the run.
      if (!archive->openArchive(testPath("WriteTons.zip"), Zip::ZipArchive::Write))
      {
         fail("Unable to open zip file");
         return;
      }
      char name[32];
      for (U32 i = 0; i < 5000; i++)
      {
         // The number is in hex: the last member, i = 4999, is "file1387.txt".
         strFormat(name, sizeof(name), "file%04x.txt", i);
         if (!writeFile(archive.get(), name, "This is a test of writing to a file."))
         {
            char message[64];
            strFormat(message, sizeof(message), "Failed to write file %s", name);
            fail(message);
            // One failure ends the loop, so at most one is reported, and the archive is still
            // closed below.
            break;
         }
      }
      test(archive->closeArchive(), "Failed to write WriteTons.zip");
   }
};
