// The binary object stream: an object's record of its name and field pairs, writing and
// restoring whole records, and the script functions saveObject and loadObject.
#include "sim/simBase.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "sim/simFieldDictionary.h"
#include "sim/simFileWriter.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "platform/platformString.h"

namespace
{
// A pair is two strings, each at least its length byte.
constexpr U32 MinPairSize = 2;

// The number of readObject calls now running under restoreObjectStream. It is shared by all
// restores, so a readObject that restores further objects is measured against the same limit.
U32 gRestoreDepth = 0;

bool writePair(Stream* stream, const char* name, const char* value, U32& count)
{
   // The pair is counted before it is written. A failed write leaves the count one too high, but
   // writeObject then stops writing pairs and does not store the count.
   count++;
   return Sim::writeStreamString(stream, name) && Sim::writeStreamString(stream, value);
}

// The field of a name "field[index]" when field is a static array of the object's class;
// index then gets the index text.
StringTableEntry splitElementName(SimObject* object, const char* name, char* index, U32 indexSize)
{
   // For "skin[12]" open is at 4 and the length is 8, so the index length is 8 - 4 - 2 = 2 and the
   // parts are "skin" and "12". An empty name has no bracket and returns before name[length - 1]
   // is read. As the last character must be ']', it lies behind open and the subtraction cannot
   // wrap.
   const char* open = strFindChar(name, '[');
   U32 length = strLength(name);
   if (!open || open == name || name[length - 1] != ']')
      return nullptr;
   U32 indexLength = length - U32(open - name) - 2;
   StringTableEntry fieldName = StringTable::lookupn(name, S32(open - name));
   const AbstractClassRep::Field* field = fieldName ? object->findField(fieldName) : nullptr;
   // A name that only looks like an element, with no static array field behind it, is refused
   // here, and readObject then sets it as a plain field under its full name. The index text must
   // also leave room for its terminator, so 15 characters are the most a 16 byte buffer takes.
   if (!field || field->elementCount <= 1 || indexLength == 0 || indexLength >= indexSize)
      return nullptr;
   strCopyN(index, open + 1, indexLength);
   index[indexLength] = 0;
   return fieldName;
}
} // namespace

bool Sim::writeStreamString(Stream* stream, const char* text)
{
   if (!text)
      text = "";
   U32 length = strLength(text);
   // The length goes out as a single byte, so a text that is too long has to be refused before the
   // cast cuts its length short.
   if (length > Stream::MaxStringLength)
   {
      Con::errorf("Sim::writeStreamString - a text of %u bytes does not fit a stream string of %u: \"%.40s...\"",
                  length, Stream::MaxStringLength, text);
      return false;
   }
   // Each write reports its own success; the status after a seek may read EOS.
   return stream->write(U8(length)) && stream->write(length, text);
}

bool Sim::readStreamString(Stream* stream, char text[256])
{
   U8 length = 0;
   text[0] = 0;
   if (!stream->read(&length) || !stream->read(length, text))
   {
      text[0] = 0;
      return false;
   }
   // One byte holds at most 255, so the terminator still fits the 256 bytes that callers must
   // supply.
   text[length] = 0;
   return true;
}

bool Sim::readStreamCount(Stream* stream, U32 minItemSize, U32& count)
{
   if (!stream->read(&count))
      return false;
   U32 size = stream->getStreamSize();
   U32 position = stream->getPosition();
   U32 rest = size > position ? size - position : 0;
   // Dividing avoids the overflow that count * minItemSize could run into; minItemSize must not be
   // 0. With 100 bytes left and items of at least 2 bytes, a count up to 50 passes. This keeps a
   // damaged count from driving the caller's loop.
   if (count > rest / minItemSize)
   {
      Con::errorf("Sim::readStreamCount - a count of %u does not fit the %u bytes left in the stream.", count, rest);
      return false;
   }
   return true;
}

bool SimObject::writeObject(Stream* stream)
{
   // Filters left from earlier use are dropped first, so that only those set by buildFilterList
   // decide which fields are written.
   clearFieldFilters();
   buildFilterList();

   if (!Sim::writeStreamString(stream, mObjectName))
      return false;
   U32 countPosition = stream->getPosition();
   // The number of pairs is known only after filtering, so a 0 holds its place until the real
   // count is written over it below. The stream must therefore allow seeking.
   bool written = stream->write(U32(0));

   U32 count = 0;
   for (const AbstractClassRep::Field& field : getFieldList())
   {
      if (field.type < 0 || isFiltered(field.fieldName))
         continue;
      // A single field goes out under its bare name. An array of three adds three pairs, "name[0]"
      // to "name[2]", which splitElementName takes apart again on reading.
      if (field.elementCount == 1)
      {
         written = written && writePair(stream, field.fieldName, getDataField(field.fieldName, nullptr), count);
         continue;
      }
      // Every element of an array field, as "name[index]".
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         char name[300];
         strFormat(index, sizeof(index), "%d", element);
         strFormat(name, sizeof(name), "%s[%d]", field.fieldName, element);
         written = written && writePair(stream, name, getDataField(field.fieldName, index), count);
      }
   }
   if (mCanSaveFieldDictionary)
      for (DynamicFieldIterator walk(mFieldDictionary); *walk; ++walk)
         if (!isFiltered(walk->slotName))
            written = written && writePair(stream, walk->slotName, walk->value(), count);

   U32 endPosition = stream->getPosition();
   written = written && stream->setPosition(countPosition) && stream->write(count);
   // The position goes back to the end of the record even after a failure; otherwise whatever is
   // written next would land on top of the pairs.
   stream->setPosition(endPosition);
   return written;
}

bool SimObject::readObject(Stream* stream)
{
   char name[256];
   if (!Sim::readStreamString(stream, name))
      return false;
   // writeObject stores a missing name as an empty text, so an empty one here leaves the object
   // unnamed.
   if (*name)
      assignName(StringTable::insert(name, true));

   U32 count;
   if (!Sim::readStreamCount(stream, MinPairSize, count))
      return false;
   for (U32 i = 0; i < count; i++)
   {
      char fieldName[256];
      char value[256];
      // Fields set so far stay set when a later pair cannot be read. The caller has to discard the
      // object on false, as restoreObjectStream does.
      if (!Sim::readStreamString(stream, fieldName) || !Sim::readStreamString(stream, value))
         return false;
      char index[16];
      if (StringTableEntry arrayField = splitElementName(this, fieldName, index, sizeof(index)))
         setDataField(arrayField, index, value);
      else
         setDataField(StringTable::insert(fieldName), nullptr, value);
   }
   return true;
}

void SimObject::buildFilterList()
{
   // Asked only of objects whose namespaces define it, so that others print nothing.
   if (isMethod("buildFilterList"))
      Con::executef(this, 1, "buildFilterList");
}

bool Sim::writeObjectStream(SimObject* object, Stream* stream)
{
   // The class name comes first because restoreObjectStream must create the object before its
   // readObject can take the rest.
   return writeStreamString(stream, object->getClassName()) && object->writeObject(stream);
}

SimObject* Sim::restoreObjectStream(Stream* stream)
{
   if (gRestoreDepth >= MaxRestoreDepth)
   {
      Con::errorf("Sim::restoreObjectStream - objects are nested deeper than %u; the record is refused.",
                  MaxRestoreDepth);
      return nullptr;
   }
   char className[256];
   if (!readStreamString(stream, className))
      return nullptr;
   ConsoleObject* created = ConsoleObject::create(className);
   if (!created)
   {
      Con::errorf("Sim::restoreObjectStream - Could not create object of class \"%s\"", className);
      return nullptr;
   }
   SimObject* object = dynamic_cast<SimObject*>(created);
   if (!object)
   {
      Con::errorf("Sim::restoreObjectStream - Object of class \"%s\" is not a SimObject", className);
      // The failed cast left object null, so the instance is deleted through the pointer that
      // create returned.
      delete created;
      return nullptr;
   }

   // No return lies between the raise and the drop, so the depth is balanced whether or not the
   // read succeeds.
   gRestoreDepth++;
   bool read = object->readObject(stream);
   gRestoreDepth--;
   if (!read)
   {
      // The object is not yet registered at this point, so it is deleted directly.
      delete object;
      return nullptr;
   }
   // An object whose registration failed is not handed out half alive.
   if (!object->registerObject())
   {
      delete object;
      return nullptr;
   }
   return object;
}

// ---- Script functions ------------------------------------------------------------------------

ConsoleFunction(saveObject, bool, 3, 3,
                "(object, filename) Saves the given object to the given filename\n"
                "@param object The SimObject to save\n"
                "@param filename The name of the file in which to save the object\n"
                "@return Returns true on success and flase on failure")
{
   // In a console function the arguments start at argv[1], not at argv[2] as in the methods, since
   // there is no object id before them.
   SimObject* object = Sim::findObject(argv[1]);
   if (!object)
      return false;
   // Through a temporary file: an object that cannot be written leaves the old file as it was.
   return Sim::writeFileReplacing(argv[2], true,
                                  [object](Stream& stream) { return Sim::writeObjectStream(object, &stream); });
}

ConsoleFunction(loadObject, S32, 2, 2,
                "(filename) Loads an object from the specified filename\n"
                "@param filename The name of the file to load the object from\n"
                "@return Returns the ID of the object on success, or 0 on failure.")
{
   if (!gResourceManager)
      return 0;
   Stream* stream = gResourceManager->openStream(argv[1]);
   if (!stream)
      return 0;
   SimObject* object = Sim::restoreObjectStream(stream);
   // The stream is closed before the result is looked at, so a failed restore closes it as well.
   gResourceManager->closeStream(stream);
   return object ? S32(object->getId()) : 0;
}
