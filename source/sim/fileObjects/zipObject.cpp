// The zip archive script object.
#include "sim/fileObjects/zipObject.h"

#include "console/console.h"
#include "console/library/scriptPathExpansion.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "platform/platformString.h"
#include "sim/fileObjects/streamObject.h"

// Gives scripts access to a zip archive and hands out its files as StreamObjects. openArchive must
// succeed first; without an archive the file operations return null, false, 0 or an empty string.
// openFileForRead and openFileForWrite get a stream from the archive and pass it to wrapStream,
// which records the object in mStreamObjects. releaseStream is the common way back, used by
// closeFile, by the delete notification and by closeArchive, which also deletes the stream
// objects.
IMPLEMENT_CONSOLE_CLASS(ZipObject);

ZipObject::ZipObject() : mArchive(nullptr) {}

ZipObject::~ZipObject()
{
   closeArchive();
}

void ZipObject::onRemove()
{
   closeArchive();
   Parent::onRemove();
}

bool ZipObject::openArchive(const char* filename, S32 mode)
{
   // The range test relies on Read being the lowest access mode and ReadWrite the highest, and it
   // makes the cast to AccessMode below valid.
   if (!filename || mode < Zip::ZipArchive::Read || mode > Zip::ZipArchive::ReadWrite)
      return false;
   char expanded[512];
   if (!Con::expandOldScriptFilename(expanded, sizeof(expanded), filename))
      return false;
   // A bad mode or name has already returned, leaving the open archive alone. From here on the old
   // archive is closed, even if the new one is then refused or fails to open.
   closeArchive();
   // Scripts write only where the resource manager lets them.
   if (mode != Zip::ZipArchive::Read && (!gResourceManager || !gResourceManager->isWritablePath(expanded)))
   {
      Con::errorf("ZipObject::openArchive - %s is not a writable path.", expanded);
      return false;
   }
   mArchive = new Zip::ZipArchive;
   if (!mArchive->openArchive(expanded, Zip::ZipArchive::AccessMode(mode)))
   {
      mArchive->release();
      mArchive = nullptr;
      return false;
   }
   return true;
}

void ZipObject::releaseStream(StreamObject* streamObject)
{
   if (Stream* stream = streamObject->getStream())
   {
      // The pointer is cleared before the archive closes the stream, so the object is not left
      // with a closed one and a second call finds nothing to do.
      streamObject->setStream(nullptr);
      if (mArchive)
         mArchive->closeFile(stream);
   }
}

void ZipObject::closeArchive()
{
   if (!mArchive)
      return;
   for (SimObjectPtr<StreamObject>* slot : mStreamObjects)
   {
      // A slot reads null once its object has been deleted elsewhere; only the slot itself is then
      // left to free.
      if (StreamObject* streamObject = slot->getObject())
      {
         // Watching ends first, so deleteObject below does not come back through onDeleteNotify
         // while the list is being walked.
         clearNotify(streamObject);
         releaseStream(streamObject);
         streamObject->deleteObject();
      }
      delete slot;
   }
   mStreamObjects.clear();
   // Streams go before the archive that supplied them, and mArchive is cleared last because
   // releaseStream needs it to close each one.
   mArchive->closeArchive();
   mArchive->release();
   mArchive = nullptr;
}

void ZipObject::onDeleteNotify(SimObject* object)
{
   // Only stream objects of this zip are watched; their slots may already read none.
   if (StreamObject* streamObject = dynamic_cast<StreamObject*>(object))
      releaseStream(streamObject);
   Parent::onDeleteNotify(object);
}

StreamObject* ZipObject::wrapStream(Stream* stream)
{
   for (SimObjectPtr<StreamObject>* slot : mStreamObjects)
   {
      StreamObject* streamObject = slot->getObject();
      // An object whose file was closed is still registered and watched, so it is used again. A
      // script that kept its id then reaches the newly opened file through it.
      if (streamObject && !streamObject->getStream())
      {
         streamObject->setStream(stream);
         return streamObject;
      }
   }
   StreamObject* streamObject = new StreamObject(stream);
   if (!streamObject->registerObject())
   {
      delete streamObject;
      // The StreamObject does not own its stream, so deleting it is not enough: the stream is
      // closed here, as the caller gets only null.
      mArchive->closeFile(stream);
      return nullptr;
   }
   deleteNotify(streamObject);
   for (SimObjectPtr<StreamObject>* slot : mStreamObjects)
      if (!slot->getObject())
      {
         *slot = streamObject;
         return streamObject;
      }
   // The list grows only when no emptied slot can be refilled; closeArchive frees the slots.
   mStreamObjects.push_back(new SimObjectPtr<StreamObject>(streamObject));
   return streamObject;
}

StreamObject* ZipObject::openFileForRead(const char* filename)
{
   Stream* stream = mArchive ? mArchive->openFile(filename, Zip::ZipArchive::Read) : nullptr;
   return stream ? wrapStream(stream) : nullptr;
}

StreamObject* ZipObject::openFileForWrite(const char* filename)
{
   Stream* stream = mArchive ? mArchive->openFile(filename, Zip::ZipArchive::Write) : nullptr;
   return stream ? wrapStream(stream) : nullptr;
}

bool ZipObject::closeFile(SimObject* object)
{
   StreamObject* streamObject = dynamic_cast<StreamObject*>(object);
   if (!streamObject)
   {
      Con::errorf("ZipObject::closeFile - Invalid stream specified");
      return false;
   }
   // Only the stream is given up. The object lives on for wrapStream to reuse, and closing it
   // again still returns true.
   if (mArchive)
      releaseStream(streamObject);
   return true;
}

bool ZipObject::addFile(const char* filename, const char* pathInZip, bool replace)
{
   return mArchive && mArchive->addFile(filename, pathInZip, replace);
}

bool ZipObject::extractFile(const char* pathInZip, const char* filename)
{
   return mArchive && mArchive->extractFile(pathInZip, filename);
}

bool ZipObject::deleteFile(const char* pathInZip)
{
   return mArchive && mArchive->deleteFile(pathInZip);
}

S32 ZipObject::getFileEntryCount() const
{
   return mArchive ? S32(mArchive->getEntries().size()) : 0;
}

const char* ZipObject::getFileEntry(S32 index) const
{
   // Valid indexes run from 0 to the count less one: with three entries, 3 gives an empty string.
   if (!mArchive || index < 0 || U32(index) >= mArchive->getEntries().size())
      return "";
   const Zip::CentralDir& record = mArchive->getEntries()[U32(index)]->mCD;
   char entry[1024];
   // Fields are separated by tabs and the checksum is padded to eight hex digits, so 0x1A2B
   // appears as 00001a2b. Interning the result lets it outlive the local buffer.
   strFormat(entry, sizeof(entry), "%s\t%d\t%d\t%d\t%08x", record.getFilename(), S32(record.mUncompressedSize),
             S32(record.mCompressedSize), S32(record.mCompressMethod), record.mCRC32);
   return StringTable::insert(entry, true);
}
