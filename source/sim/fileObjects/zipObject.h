// ZipObject: the script object over a zip archive: opening it for reading, writing or both,
// listing its members, reading and writing members through stream objects, adding files,
// extracting and deleting members.
#pragma once

#include "sim/simObject.h"
#include "core/vector.h"

class Stream;
class StreamObject;
namespace Zip
{
class ZipArchive;
}

class ZipObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(ZipObject, SimObject);

   ZipObject();
   ~ZipObject() override;
   void onRemove() override;

   // Mode 0 Read, 1 Write, 2 ReadWrite. The file name is expanded relative to the running
   // script; the writing modes need a path the resource manager lets scripts write.
   bool openArchive(const char* filename, S32 mode);
   // Closes every member stream, then the archive, which is written out in the writing modes.
   void closeArchive();

   // The stream object over the opened member, or none.
   StreamObject* openFileForRead(const char* filename);
   StreamObject* openFileForWrite(const char* filename);
   // False, with an error, when the object is no stream object.
   bool closeFile(SimObject* object);

   bool addFile(const char* filename, const char* pathInZip, bool replace);
   bool extractFile(const char* pathInZip, const char* filename);
   bool deleteFile(const char* pathInZip);
   S32 getFileEntryCount() const;
   // "name\tuncompressed\tcompressed\tmethod\tcrc" (the CRC as 8 hexadecimal digits), interned;
   // "" without an archive or for an index outside the list.
   const char* getFileEntry(S32 index) const;

   Zip::ZipArchive* getArchive() const { return mArchive; }

   // A stream object deleted by script closes its member first.
   void onDeleteNotify(SimObject* object) override;

private:
   StreamObject* wrapStream(Stream* stream);
   // Closes the member stream a stream object holds and empties it.
   void releaseStream(StreamObject* streamObject);

   Zip::ZipArchive* mArchive;
   Vector<SimObjectPtr<StreamObject>*> mStreamObjects;
};
