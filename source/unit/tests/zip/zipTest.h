// What the built-in zip tests share: their archive paths in "unitTests/zip" below the startup
// folder, the baseline archive (made by the tests when it is missing), and the checks that
// read a member against its CRC and write a test member.
#pragma once

#include "core/stringTable.h"
#include "core/zip/zipArchive.h"
#include "unit/test.h"

namespace ZipTest
{
// The line every test member holds.
extern const char* const TestLine;

// A file of the test folder, interned.
StringTableEntry testPath(const char* name);
// The scratch archive, the shipped baseline and the scratch copy of the baseline.
inline StringTableEntry scratchArchive() { return testPath("zipUnitTest.zip"); }
inline StringTableEntry baselineArchive() { return testPath("zipUnitTestBaseline.zip"); }
inline StringTableEntry workingArchive() { return testPath("zipUnitTestWorking.zip"); }

// Deletes the two scratch archives when they exist.
void deleteScratchArchives();
// Every test's start: the test folder and the baseline archive (holding "test.txt",
// "console.log" and "folder/OpenAL32.dll") are made when missing, and the scratch archives
// deleted. False when the baseline cannot be made.
bool prepare();

// An archive opened by the tests, released when the scope ends.
class ArchiveHandle
{
public:
   ArchiveHandle() : mArchive(new Zip::ZipArchive) {}
   ~ArchiveHandle() { mArchive->release(); }
   ArchiveHandle(const ArchiveHandle&) = delete;
   ArchiveHandle& operator=(const ArchiveHandle&) = delete;
   Zip::ZipArchive* operator->() const { return mArchive; }
   Zip::ZipArchive* get() const { return mArchive; }

private:
   Zip::ZipArchive* mArchive;
};

// Reads a member whole and checks its CRC; false (quietly) when it does not open.
bool testReadFile(UnitTesting::UnitTest& test, Zip::ZipArchive* archive, const char* path);
// Writes a member holding the text (the test line when none) as a line.
bool writeFile(Zip::ZipArchive* archive, const char* path, const char* text = nullptr);
} // namespace ZipTest
