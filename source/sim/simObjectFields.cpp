// SimObject fields by name: static persistent fields through their console types and
// callbacks, dynamic fields in the object's dictionary, copying fields between objects, the
// locked and hidden flags, and the field filter list of the binary stream.
#include "sim/simObject.h"

#include <cstring>

#include "console/consoleDictionary.h"
#include "sim/simFieldDictionary.h"
#include "core/memory.h"
#include "platform/numberConversion.h"
#include "platform/platformString.h"

namespace
{
// Size of the scratch buffer a console type prepares a value into.
constexpr U32 PrepBufferSize = 2048;

bool isMarker(const AbstractClassRep::Field& field)
{
   return field.type == AbstractClassRep::StartGroupFieldType || field.type == AbstractClassRep::EndGroupFieldType;
}

// A copy of a text that lives as long as the holder; field values may live in return buffers that
// the next console call reuses.
class TextCopy
{
public:
   // Short texts, nearly every field value and element name, are copied on the stack. A suffix
   // is joined straight after the text.
   explicit TextCopy(const char* text, const char* suffix = "")
   {
      if (!text)
         text = "";
      U32 length = strLength(text);
      U32 suffixSize = strLength(suffix) + 1;
      U32 size = length + suffixSize;
      mText = size <= sizeof(mLocal) ? mLocal : static_cast<char*>(Memory::alloc(size));
      std::memcpy(mText, text, length);
      std::memcpy(mText + length, suffix, suffixSize);
   }
   ~TextCopy()
   {
      if (mText != mLocal)
         Memory::free(mText);
   }
   TextCopy(const TextCopy&) = delete;
   TextCopy& operator=(const TextCopy&) = delete;
   const char* get() const { return mText; }

private:
   char mLocal[256];
   char* mText;
};

// The interned name of a field name joined with an index text; see elementName.
StringTableEntry joinedElementName(StringTableEntry fieldName, const char* array, bool insert)
{
   TextCopy joined(fieldName, array);
   return insert ? StringTable::insert(joined.get()) : StringTable::lookup(joined.get());
}

// The name of a dynamic array element: the field name followed directly by the index text
// ("pos" and "2" give "pos2"); a field without an index is its own name, found without
// joining. insert interns a new name; otherwise a name never interned gives none.
inline StringTableEntry elementName(StringTableEntry fieldName, const char* array, bool insert)
{
   return !array || !*array ? fieldName : joinedElementName(fieldName, array, insert);
}

void* fieldAddress(SimObject* object, const AbstractClassRep::Field& field)
{
   return reinterpret_cast<U8*>(object) + field.offset;
}

// The text of one element of a static field as scripts see it.
const char* readStaticElement(SimObject* object, const AbstractClassRep::Field& field, S32 element)
{
   const char* value = Con::getData(field.type, fieldAddress(object, field), element, field.table, field.flags);
   if (field.getDataFn)
      value = field.getDataFn(object, value);
   return value ? value : "";
}

// A dynamic field read as a boolean: "true" in any letter case, or a non-zero number.
bool readDynamicFlag(const DynamicFieldDictionary* fields, StringTableEntry fieldName)
{
   const char* value = fields ? fields->getFieldValue(fieldName) : nullptr;
   return value && strToBool(value);
}

StringTableEntry lockedName()
{
   static StringTableEntry name = StringTable::insert("locked");
   return name;
}
} // namespace

DynamicFieldDictionary* SimObject::makeFieldDictionary()
{
   mFieldDictionary = new DynamicFieldDictionary;
   return mFieldDictionary;
}

bool SimObject::setStaticElement(const AbstractClassRep::Field& field, S32 element, const char* value)
{
   char prepared[PrepBufferSize];
   ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
   const char* preparedValue = type ? type->prepData(value, prepared, sizeof(prepared)) : value;
   TextCopy callbackCopy(preparedValue);
   if (field.setDataFn && !field.setDataFn(this, callbackCopy.get()))
      return false;
   Con::setData(field.type, fieldAddress(this, field), element, 1, &value, field.table, field.flags);
   return true;
}

const char* SimObject::readStaticField(const AbstractClassRep::Field& field, const char* array)
{
   S32 element = 0;
   if (!array)
   {
      if (field.elementCount != 1)
         return "";
   }
   else
      element = strToInt(array);
   if (element < 0 || element >= field.elementCount)
      return "";
   return readStaticElement(this, field, element);
}

void SimObject::writeStaticField(const AbstractClassRep::Field& field, const char* array, const char* value)
{
   if (isMarker(field))
      return;
   TextCopy valueCopy(value);
   S32 element = array ? strToInt(array) : 0;
   if (element >= 0 && element < field.elementCount)
      setStaticElement(field, element, valueCopy.get());
   else if (field.validator)
      field.validator->validateType(this, fieldAddress(this, field));
   onStaticModified(field.fieldName, valueCopy.get());
}

const char* SimObject::getDataField(StringTableEntry fieldName, const char* array)
{
   if (!array)
      if (DynamicFieldDictionary::Entry* entry = knownDynamicEntry(fieldName))
         return entry->value();
   if (!fieldName)
      return "";
   if (const AbstractClassRep::Field* field = staticField(fieldName))
      return readStaticField(*field, array);
   if ((mFlags & ModDynamicFields) && mFieldDictionary)
   {
      StringTableEntry name = elementName(fieldName, array, false);
      const char* value = name ? mFieldDictionary->getFieldValue(name) : nullptr;
      return value ? value : "";
   }
   return "";
}

void SimObject::setDataField(StringTableEntry fieldName, const char* array, const char* value,
                             const DynamicFieldDictionary::Number* known)
{
   if (!fieldName)
      return;
   if (const AbstractClassRep::Field* field = staticField(fieldName))
      return writeStaticField(*field, array, value);
   // The dictionary copies the text itself, even from inside the field's own old value.
   if (mFlags & ModDynamicFields)
   {
      StringTableEntry name = elementName(fieldName, array, true);
      DynamicFieldDictionary::Entry* entry = fieldDictionary()->setFieldValue(name, value, known);
      if (name == fieldName)
         noteDynamicName(entry, fieldName);
   }
}

void SimObject::noteDynamicName(DynamicFieldDictionary::Entry* entry, StringTableEntry fieldName) const
{
   // The static fields were asked already unless they are out of reach.
   if (entry)
      entry->knownDynamic = (mFlags & ModStaticFields) || !findField(fieldName);
}

DynamicFieldDictionary::Number SimObject::getFieldNumberSlowly(StringTableEntry fieldName)
{
   constexpr DynamicFieldDictionary::Number zero{0.0, 0};
   if (!fieldName)
      return zero;
   if (const AbstractClassRep::Field* field = staticField(fieldName))
   {
      const char* text = readStaticField(*field, nullptr);
      return {Con::textToFloat(text), Con::textToInt(text)};
   }
   DynamicFieldDictionary::Entry* entry =
      (mFlags & ModDynamicFields) && mFieldDictionary ? mFieldDictionary->findEntry(fieldName) : nullptr;
   return entry ? DynamicFieldDictionary::readNumber(entry) : zero;
}

void SimObject::setFieldIntegerSlowly(StringTableEntry fieldName, S32 value)
{
   if (!fieldName)
      return;
   if (const AbstractClassRep::Field* field = staticField(fieldName))
   {
      char text[Number::TextSize];
      Number::formatInt(text, value);
      return writeStaticField(*field, nullptr, text);
   }
   if (mFlags & ModDynamicFields)
      noteDynamicName(fieldDictionary()->setFieldInteger(fieldName, value), fieldName);
}

U32 SimObject::getFieldTypeId(StringTableEntry fieldName) const
{
   const AbstractClassRep::Field* field = findField(fieldName);
   return field && field->type >= 0 ? U32(field->type) : 0;
}

void SimObject::assignFieldsFrom(SimObject* source)
{
   if (!source || source == this)
      return;
   if (getClassRep() == source->getClassRep())
      for (const AbstractClassRep::Field& field : getFieldList())
         for (S32 element = 0; element < field.elementCount; element++)
         {
            TextCopy value(readStaticElement(source, field, element));
            setStaticElement(field, element, value.get());
         }
   assignDynamicFieldsFrom(source);
}

void SimObject::assignDynamicFieldsFrom(SimObject* source)
{
   if (source && source != this && source->mFieldDictionary)
      fieldDictionary()->assignFrom(source->mFieldDictionary);
}

// ---- Editor flags ------------------------------------------------------------------------------

bool SimObject::isLocked()
{
   return readDynamicFlag(mFieldDictionary, lockedName());
}

void SimObject::setLocked(bool locked)
{
   fieldDictionary()->setFieldValue(lockedName(), locked ? "true" : "false");
}

bool SimObject::isHidden()
{
   static StringTableEntry hiddenName = StringTable::insert("hidden");
   return readDynamicFlag(mFieldDictionary, hiddenName);
}

// ---- Field filters -----------------------------------------------------------------------------

void SimObject::addFieldFilter(const char* fieldName)
{
   StringTableEntry name = StringTable::insert(fieldName);
   if (!mFieldFilter.contains(name))
      mFieldFilter.push_back(name);
}

void SimObject::removeFieldFilter(const char* fieldName)
{
   S32 index = mFieldFilter.find_next(StringTable::insert(fieldName));
   if (index >= 0)
      mFieldFilter.erase(U32(index));
}

bool SimObject::isFiltered(StringTableEntry fieldName) const
{
   return mFieldFilter.contains(fieldName);
}
