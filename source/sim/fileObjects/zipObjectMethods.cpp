// The script methods of ZipObject.
#include <cstdlib>

#include "console/consoleConstructor.h"
#include "sim/simBase.h"
#include "sim/fileObjects/streamObject.h"
#include "core/zip/zipArchive.h"
#include "sim/fileObjects/zipObject.h"
#include "platform/platformString.h"

namespace
{
// "read", "write" or "readwrite" in any letter case; anything else reads.
S32 accessMode(const char* text)
{
   // The null test comes first because openArchive passes null when the script gives no mode;
   // strCompareNoCase returns 0 on a match, hence the negation.
   if (text && !strCompareNoCase(text, "write"))
      return Zip::ZipArchive::Write;
   if (text && !strCompareNoCase(text, "readwrite"))
      return Zip::ZipArchive::ReadWrite;
   // Unknown text is not an error: "append" or an omitted mode both end up here and open the
   // archive for reading.
   return Zip::ZipArchive::Read;
}

S32 idOf(StreamObject* streamObject)
{
   // Scripts hold objects by id, so a null stream object becomes 0, which a script can test as
   // false.
   return streamObject ? S32(streamObject->getId()) : 0;
}
} // namespace

ConsoleMethod(ZipObject, openArchive, bool, 3, 4,
              "(filename, [accessMode = Read]) Open a zip file\n@param filename The archive's file name.\n"
              "@param accessMode Read, Write or ReadWrite.\n@return True when the archive opened.")
{
   // argv[0] is the method name and argv[1] the object, so script arguments start at argv[2]; argc
   // is 4 only when a mode was given.
   return object->openArchive(argv[2], accessMode(argc > 3 ? argv[3] : nullptr));
}

ConsoleMethod(ZipObject, closeArchive, void, 2, 2,
              "() Close the zip file\nA zip opened for writing is written out now.")
{
   object->closeArchive();
}

ConsoleMethod(ZipObject, openFileForRead, S32, 3, 3,
              "(filename) Open a file within the zip for reading\n@return The id of a StreamObject, or 0.")
{
   return idOf(object->openFileForRead(argv[2]));
}

ConsoleMethod(ZipObject, openFileForWrite, S32, 3, 3,
              "(filename) Open a file within the zip for writing\n@return The id of a StreamObject, or 0.")
{
   return idOf(object->openFileForWrite(argv[2]));
}

ConsoleMethod(ZipObject, closeFile, void, 3, 3,
              "(stream) Close a file within the zip\n@param stream The StreamObject of the file.")
{
   // Takes the id that openFileForRead or openFileForWrite returned and turns it back into an
   // object; closeFile itself checks that it is a stream object.
   object->closeFile(Sim::findObject(argv[2]));
}

ConsoleMethod(ZipObject, addFile, bool, 4, 5,
              "(filename, pathInZip[, replace = true]) Add a file to the zip\n"
              "@param replace Whether a member of the same path is replaced.\n@return True on success.")
{
   // With argc 4 the replace argument is absent and counts as true; only an explicit false value
   // keeps an existing member.
   return object->addFile(argv[2], argv[3], argc > 4 ? strToBool(argv[4]) : true);
}

ConsoleMethod(ZipObject, extractFile, bool, 4, 4,
              "(pathInZip, filename) Extract a file from the zip\n@return True on success.")
{
   // The argument order is the reverse of addFile: the member's path comes first, the file on disk
   // second.
   return object->extractFile(argv[2], argv[3]);
}

ConsoleMethod(ZipObject, deleteFile, bool, 3, 3, "(pathInZip) Delete a file from the zip\n@return True on success.")
{
   return object->deleteFile(argv[2]);
}

ConsoleMethod(ZipObject, getFileEntryCount, S32, 2, 2, "() Get number of files in the zip\n@return The count.")
{
   return object->getFileEntryCount();
}

ConsoleMethod(ZipObject, getFileEntry, const char*, 3, 3,
              "(index) Get file entry.\n@return Name, uncompressed size, compressed size, compression method and "
              "CRC-32, separated by tabs.")
{
   // atoi yields 0 for text that is no number, so such text asks for index 0.
   return object->getFileEntry(std::atoi(argv[2]));
}
