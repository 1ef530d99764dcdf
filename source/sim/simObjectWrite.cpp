// SimObject as script text: the "new" blocks that write, writeFields and the set writers
// produce, saving them between the marker lines of a file, and the dump of an object's fields
// and methods.
#include "sim/simObject.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/escapes.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simFieldDictionary.h"
#include "sim/simFileWriter.h"
#include "core/fileStream.h"
#include "core/memory.h"
#include "platform/platformString.h"

namespace
{
constexpr const char* BeginMarker = "//--- OBJECT WRITE BEGIN ---";
constexpr const char* EndMarker = "//--- OBJECT WRITE END ---";
constexpr const char* Indentation = "   ";
// Size of the buffer a file name value is collapsed into.
constexpr U32 FilenameBufferSize = 1024;

// The escaped form of a text, which a script string literal collapses back into the text.
class EscapedText
{
public:
   explicit EscapedText(const char* text)
   {
      if (!text)
         text = "";
      mText = static_cast<char*>(Memory::alloc(strLength(text) * 4 + 1));
      expandEscape(mText, text);
   }
   ~EscapedText() { Memory::free(mText); }
   EscapedText(const EscapedText&) = delete;
   EscapedText& operator=(const EscapedText&) = delete;
   const char* get() const { return mText; }

private:
   char* mText;
};

void writeText(Stream& stream, const char* text)
{
   stream.write(strLength(text), text);
}

void writeTabs(Stream& stream, U32 tabStop)
{
   for (U32 i = 0; i < tabStop; i++)
      writeText(stream, Indentation);
}

// One line "name = "value";" (or "name[index] = ..." for an element of an array field).
void writeFieldLine(Stream& stream, U32 tabStop, const char* name, S32 element, const char* value)
{
   writeTabs(stream, tabStop);
   char head[300];
   if (element >= 0)
      strFormat(head, sizeof(head), "%s[%d] = \"", name, element);
   else
      strFormat(head, sizeof(head), "%s = \"", name);
   writeText(stream, head);
   writeText(stream, EscapedText(value).get());
   writeText(stream, "\";\r\n");
}

// Script reads a field assignment back only when the name is an identifier.
bool isIdentifier(const char* name)
{
   if (!name || !(isAlphaChar(U8(name[0])) || name[0] == '_'))
      return false;
   for (const char* c = name + 1; *c; c++)
      if (!(isAlnumChar(U8(*c)) || *c == '_'))
         return false;
   return true;
}

bool nameOrder(const char* a, const char* b)
{
   return strCompareNoCase(a, b) < 0;
}

// The dynamic entries that are not shadowed by a static field of the class, by name ignoring
// letter case.
Vector<DynamicFieldDictionary::Entry*> sortedDynamicFields(const SimObject* object)
{
   Vector<DynamicFieldDictionary::Entry*> entries;
   for (DynamicFieldIterator walk(object->getFieldDictionary()); *walk; ++walk)
      if (!object->findField(walk->slotName))
         entries.push_back(*walk);
   std::sort(entries.begin(), entries.end(),
             [](const DynamicFieldDictionary::Entry* a, const DynamicFieldDictionary::Entry* b)
             { return nameOrder(a->slotName, b->slotName); });
   return entries;
}

// A file's lines without their line ends; none when the file does not exist.
class FileLines
{
public:
   explicit FileLines(const char* path)
   {
      FileStream stream;
      if (!stream.open(path, FileStream::Read))
         return;
      U32 size = stream.getStreamSize();
      mText = static_cast<char*>(Memory::alloc(size + 1));
      if (!stream.read(size, mText))
         size = 0;
      mText[size] = 0;
      for (char* line = mText; line < mText + size;)
      {
         char* end = strFindChar(line, '\n');
         char* next = end ? end + 1 : mText + size;
         if (!end)
            end = mText + size;
         *end = 0;
         if (end > line && end[-1] == '\r')
            end[-1] = 0;
         mLines.push_back(line);
         line = next;
      }
   }
   ~FileLines() { Memory::free(mText); }
   FileLines(const FileLines&) = delete;
   FileLines& operator=(const FileLines&) = delete;

   U32 size() const { return mLines.size(); }
   const char* operator[](U32 index) const { return mLines[index]; }

private:
   char* mText = nullptr;
   Vector<const char*> mLines;
};

// Sets a variable to the path up to and including the '/' at end; empty when there is none.
void setPathPrefixVariable(const char* name, const char* path, const char* end)
{
   char buffer[1024];
   U32 length = end ? std::min<U32>(U32(end - path) + 1, sizeof(buffer) - 1) : 0;
   std::memcpy(buffer, path, length);
   buffer[length] = 0;
   Con::setVariable(name, buffer);
}

// Writes the object's blocks between the markers, keeping the old file's lines before the
// begin marker and after the end marker.
bool saveBetweenMarkers(SimObject* object, const char* path, bool selectedOnly, bool checkWritable)
{
   if (!path || !*path)
      return false;
   FileLines lines(path);
   bool rootsSet = false;
   auto body = [&](Stream& stream)
   {
      if (checkWritable)
      {
         setPathPrefixVariable("$DocRoot", path, strFindCharReverse(path, '/'));
         setPathPrefixVariable("$ModRoot", path, strFindChar(path, '/'));
         rootsSet = true;
      }
      U32 line = 0;
      for (; line < lines.size() && strCompare(lines[line], BeginMarker) != 0; line++)
         stream.writeLine(lines[line]);
      stream.writeLine(BeginMarker);
      object->write(stream, 0, selectedOnly ? U32(SimObject::SelectedOnly) : 0u);
      stream.writeLine(EndMarker);
      for (; line < lines.size(); line++)
         if (strCompare(lines[line], EndMarker) == 0)
         {
            line++;
            break;
         }
      for (; line < lines.size(); line++)
         stream.writeLine(lines[line]);
      return true;
   };
   bool saved = Sim::writeFileReplacing(path, checkWritable, body);
   if (rootsSet)
   {
      Con::setVariable("$DocRoot", "");
      Con::setVariable("$ModRoot", "");
   }
   return saved;
}
} // namespace

void SimObject::writeBlockBegin(Stream& stream, U32 tabStop)
{
   writeTabs(stream, tabStop);
   writeText(stream, "new ");
   writeText(stream, getClassName() ? getClassName() : "SimObject");
   // The name is a string literal, so any name reads back as it was.
   if (mObjectName)
   {
      writeText(stream, "(\"");
      writeText(stream, EscapedText(mObjectName).get());
      writeText(stream, "\") {\r\n");
   }
   else
      writeText(stream, "() {\r\n");
}

void SimObject::writeBlockEnd(Stream& stream, U32 tabStop)
{
   writeTabs(stream, tabStop);
   writeText(stream, "};\r\n");
}

bool SimObject::writeField(StringTableEntry fieldName, const char* value)
{
   static StringTableEntry parentGroupName = StringTable::insert("parentGroup");
   return value && *value && fieldName != parentGroupName;
}

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   for (const AbstractClassRep::Field& field : getFieldList())
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         strFormat(index, sizeof(index), "%d", element);
         // A copy: writeField may make console calls that reuse the buffer of the value.
         char* value = strDuplicate(getDataField(field.fieldName, index), __FILE__, __LINE__);
         if (writeField(field.fieldName, value))
         {
            // File names are saved in their short form.
            char collapsed[FilenameBufferSize];
            const char* text = value;
            if (field.type == TypeFilename && Con::collapseScriptFilename(collapsed, sizeof(collapsed), value))
               text = collapsed;
            writeFieldLine(stream, tabStop, field.fieldName, field.elementCount > 1 ? element : -1, text);
         }
         Memory::free(value);
      }

   if (!mFieldDictionary || !mCanSaveFieldDictionary)
      return;
   for (DynamicFieldDictionary::Entry* entry : sortedDynamicFields(this))
   {
      if (!writeField(entry->slotName, entry->value()))
         continue;
      if (!isIdentifier(entry->slotName))
      {
         Con::warnf("SimObject::writeFields - the dynamic field \"%s\" of object %s is no valid field name; it is "
                    "not written.",
                    EscapedText(entry->slotName).get(), getIdString());
         continue;
      }
      writeFieldLine(stream, tabStop + 1, entry->slotName, -1, entry->value());
   }
}

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   if ((flags & SelectedOnly) && !isSelected())
      return;
   writeBlockBegin(stream, tabStop);
   writeFields(stream, tabStop + 1);
   writeBlockEnd(stream, tabStop);
}

bool SimObject::save(const char* fileName, bool selectedOnly)
{
   return saveBetweenMarkers(this, fileName, selectedOnly, true);
}

bool SimObject::saveToFile(const char* fileName, bool selectedOnly)
{
   return saveBetweenMarkers(this, fileName, selectedOnly, false);
}

void SimObject::dump()
{
   auto printField = [](const char* name, S32 element, const char* value)
   {
      EscapedText escaped(value);
      if (element >= 0)
         Con::printf("  %s[%d] = \"%s\"", name, element, escaped.get());
      else
         Con::printf("  %s = \"%s\"", name, escaped.get());
   };

   Con::printf("Member Fields:");
   Vector<const AbstractClassRep::Field*> fields;
   for (const AbstractClassRep::Field& field : getFieldList())
      if (field.type >= 0)
         fields.push_back(&field);
   std::sort(fields.begin(), fields.end(),
             [](const AbstractClassRep::Field* a, const AbstractClassRep::Field* b)
             { return nameOrder(a->fieldName, b->fieldName); });
   for (const AbstractClassRep::Field* field : fields)
      for (S32 element = 0; element < field->elementCount; element++)
      {
         char index[16];
         strFormat(index, sizeof(index), "%d", element);
         const char* value = getDataField(field->fieldName, index);
         if (*value)
            printField(field->fieldName, field->elementCount > 1 ? element : -1, value);
      }

   Con::printf("Tagged Fields:");
   if (mFieldDictionary)
      for (DynamicFieldDictionary::Entry* entry : sortedDynamicFields(this))
         printField(entry->slotName, -1, entry->value());

   Con::printf("Methods:");
   if (mNameSpace)
   {
      Vector<Namespace::Entry*> entries;
      mNameSpace->getEntryList(&entries);
      for (Namespace::Entry* entry : entries)
         if (entry->mType >= Namespace::Entry::ScriptFunctionType)
            Con::printf("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
   }
}
