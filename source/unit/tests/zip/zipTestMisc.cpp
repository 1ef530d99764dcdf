// The built-in test "Zip/Misc": a copy of the baseline opened for reading and writing, its
// largest member extracted and deleted, and the rewritten archive checked.
#include "core/fileStream.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"
#include "unit/memoryTester.h"
#include "unit/tests/zip/zipTest.h"

using namespace ZipTest;

// Works on a copy of the baseline so that the baseline itself keeps all its members for the other
// tests. deleteLargest() needs the file copyBaseline() makes and is skipped when the copy fails.
// It picks a member by uncompressed size, extracts and deletes it, then closes and reopens the
// archive to compare the file size with the one taken beforehand.
CreateUnitTest(ZipTestMisc, "Zip/Misc")
{
   void run() override
   {
      UnitTesting::MemoryTester memory;
      memory.mark();
      prepare();

      if (test(copyBaseline(), "Failed to create test zip"))
         deleteLargest();

      test(memory.check(), "Zip misc test leaked memory! (Unless it says it's from the Resource Manager above, see "
                           "comments in core/zip/unitTests/zipTestMisc.cc)");
   }

   bool copyBaseline()
   {
      // Both streams are locals, so they are gone before deleteLargest() opens the same file.
      FileStream source, copy;
      if (!source.open(baselineArchive(), FileStream::Read))
      {
         fail("Failed to open baseline zip for read");
         return false;
      }
      if (!copy.open(workingArchive(), FileStream::Write))
      {
         fail("Failed to open working zip for write");
         return false;
      }
      if (!copy.copyFrom(&source))
      {
         fail("Failed to copy baseline zip");
         return false;
      }
      return true;
   }

   void deleteLargest()
   {
      ArchiveHandle archive;
      if (!archive->openArchive(workingArchive(), Zip::ZipArchive::ReadWrite))
      {
         fail("Unable to open zip file");
         return;
      }
      // Here a refusal is the expected result: a member may not be opened for reading and writing
      // at once.
      if (Stream* both = archive->openFile("readWriteTest.txt", Zip::ZipArchive::ReadWrite))
      {
         archive->closeFile(both);
         fail("File opened successfully as read/write");
      }

      S32 sizeBefore = Platform::getFileSize(workingArchive());
      const Zip::CentralDir* largest = nullptr;
      for (const Zip::ZipArchive::ZipEntry* entry : archive->getEntries())
         if (!largest || entry->mCD.mUncompressedSize > largest->mUncompressedSize)
            largest = &entry->mCD;
      if (!largest)
      {
         fail("Baseline zip has no files.");
         return;
      }

      // Extracted where the resource manager lets the engine write: the preference folder.
      char name[Platform::MaxPathLength + 1];
      // largest points into the archive's own entry, which deleteFile() is about to remove, so the
      // name is copied first.
      strFormat(name, sizeof(name), "%s", largest->getFilename());
      const char* slash = strFindCharReverse(name, '/');
      // Only the part after the last slash is used: "folder/OpenAL32.dll" is extracted as
      // "OpenAL32.dll".
      const char* extracted = getPrefsPath(slash ? slash + 1 : name);
      if (!extracted || !archive->extractFile(name, extracted))
         fail("Failed to extract file.");
      else
         Platform::deletePath(extracted);
      test(archive->deleteFile(name), "ZipArchive::deleteFile() failed?!");
      archive->closeArchive();

      if (!archive->openArchive(workingArchive(), Zip::ZipArchive::ReadWrite))
      {
         fail("Unable to re-open zip file?!");
         return;
      }
      test(Platform::getFileSize(workingArchive()) != sizeBefore,
           "Zip file size didn't change when deleting a file ?!");
      archive->closeArchive();
   }
};
