// The console type registry (ids in construction order, the table by id, Con::setData and
// Con::getData) and the sixteen general types: strings, file names, numbers, booleans, number
// lists, enumerations, flags, colours and object references.
#include "console/consoleTypes.h"

#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/stringStack.h"
#include "console/library/scriptPathExpansion.h"
#include "sim/simBase.h"
#include "platform/numberConversion.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "math/mColor.h"
#include "platform/platformString.h"

// ---- Registry --------------------------------------------------------------------------------

ConsoleBaseType* ConsoleBaseType::smListHead = nullptr;
S32 ConsoleBaseType::smTypeCount = 0;

namespace
{
// The types by id; made on first use and never freed, so that it is in place for lookups made
// during static construction or destruction of other files.
Vector<ConsoleBaseType*>& typeTable()
{
   static Vector<ConsoleBaseType*>* table = new Vector<ConsoleBaseType*>;
   return *table;
}
} // namespace

ConsoleBaseType::ConsoleBaseType(S32 size, S32* idPtr, const char* typeName)
   : mNext(smListHead), mTypeID(smTypeCount++), mTypeSize(size), mTypeName(typeName)
{
   smListHead = this;
   *idPtr = mTypeID;
}

const char* ConsoleBaseType::prepData(const char* data, char*, U32)
{
   return data;
}

void ConsoleBaseType::initialize()
{
   Vector<ConsoleBaseType*>& table = typeTable();
   table.setSize(U32(smTypeCount) + 1);
   for (ConsoleBaseType*& slot : table)
      slot = nullptr;
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mNext)
      table[U32(walk->mTypeID)] = walk;
}

ConsoleBaseType* ConsoleBaseType::getType(S32 typeID)
{
   return typeID >= 0 ? typeTable().at(U32(typeID)) : nullptr;
}

ConsoleBaseType* ConsoleBaseType::findTypeByName(const char* typeName)
{
   for (ConsoleBaseType* walk = smListHead; walk; walk = walk->mNext)
      if (strCompare(walk->mTypeName, typeName) == 0)
         return walk;
   return nullptr;
}

void Con::setData(S32 type, void* dataPtr, S32 index, S32 argc, const char** argv, const EnumTable* table,
                  U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      Con::errorf("Con::setData - console type %d does not exist; nothing is stored.", type);
      return;
   }
   cbt->setData(static_cast<U8*>(dataPtr) + std::ptrdiff_t(index) * cbt->getTypeSize(), argc, argv, table, flag);
}

const char* Con::getData(S32 type, void* dataPtr, S32 index, const EnumTable* table, U32 flag)
{
   ConsoleBaseType* cbt = ConsoleBaseType::getType(type);
   if (!cbt)
   {
      Con::errorf("Con::getData - console type %d does not exist.", type);
      return "";
   }
   return cbt->getData(static_cast<U8*>(dataPtr) + std::ptrdiff_t(index) * cbt->getTypeSize(), table, flag);
}

// ---- Number reading and writing ----------------------------------------------------------------

namespace
{
// Reads one number at text the way "%d" or "%g" does (leading white space skipped) and moves
// text past it; false when no number starts there. Integers beyond the 32-bit range are held
// at its ends, so no text makes a conversion overflow.
bool scanElement(const char*& text, S32& out)
{
   char* end;
   long long value = std::strtoll(text, &end, 10);
   if (end == text)
      return false;
   out = value > S32_MAX ? S32_MAX : (value < S32_MIN ? S32_MIN : S32(value));
   text = end;
   return true;
}

bool scanElement(const char*& text, F32& out)
{
   // A plain decimal reads the same either way, at a fraction of the scan's cost.
   if (Number::readPlainFloat(text, out))
      return true;
   int consumed = 0;
   if (strScan(text, "%g%n", &out, &consumed) != 1)
      return false;
   text += consumed;
   return true;
}

// A number of a boolean list: any number other than 0 is true.
bool scanElement(const char*& text, bool& out)
{
   S32 value;
   if (!scanElement(text, value))
      return false;
   out = value != 0;
   return true;
}

// One separate argument of a brace list.
S32 parseArgument(const char* text, S32*)
{
   return strToInt(text);
}

F32 parseArgument(const char* text, F32*)
{
   return strToFloat(text);
}

bool parseArgument(const char* text, bool*)
{
   return strToBool(text);
}

// Writes one list element followed by a space.
void formatElement(char* buffer, U32 size, S32 value)
{
   strFormat(buffer, size, "%d ", value);
}

void formatElement(char* buffer, U32 size, F32 value)
{
   char text[Number::TextSize];
   Number::formatGeneral(text, value);
   strFormat(buffer, size, "%s ", text);
}

void formatElement(char* buffer, U32 size, bool value)
{
   strFormat(buffer, size, "%s", value ? "1 " : "0 ");
}

// Bytes one list element needs at most, its separating space included.
constexpr U32 ElementTextSize = 15;

// Sets a number list. One text is read number by number, each number followed by a space
// before the next (a run of spaces counts as one separator); several texts are one element
// each; no text is refused with the message. The list is emptied first in every case.
template <typename Element>
void setVector(void* dataPtr, S32 argc, const char** argv, const char* message)
{
   Vector<Element>* vec = static_cast<Vector<Element>*>(dataPtr);
   vec->clear();
   if (argc == 1)
   {
      const char* pos = argv[0];
      Element value;
      while (scanElement(pos, value))
      {
         vec->push_back(value);
         const char* space = strFindChar(pos, ' ');
         if (!space)
            break;
         pos = space + 1;
      }
   }
   else if (argc > 1)
   {
      for (S32 i = 0; i < argc; i++)
         vec->push_back(parseArgument(argv[i], static_cast<Element*>(nullptr)));
   }
   else
      Con::printf("%s", message);
}

// A list as its elements separated by single spaces.
template <typename Element>
const char* getVector(void* dataPtr)
{
   const Vector<Element>* vec = static_cast<const Vector<Element>*>(dataPtr);
   U32 size = vec->size() * ElementTextSize + 16;
   char* buffer = Con::getReturnBuffer(size);
   U32 used = 0;
   buffer[0] = 0;
   for (const Element& element : *vec)
   {
      formatElement(buffer + used, size - used, element);
      used += strLength(buffer + used);
   }
   if (used > 0)
      buffer[used - 1] = 0;
   return buffer;
}

// Formats into a return buffer of size bytes (the text is cut to fit).
const char* returnText(U32 size, const char* format, ...) __attribute__((format(printf, 2, 3)));
const char* returnText(U32 size, const char* format, ...)
{
   char* buffer = Con::getReturnBuffer(size);
   va_list args;
   va_start(args, format);
   strFormatV(buffer, size, format, args);
   va_end(args);
   return buffer;
}

// Reads up to count numbers from one text in turn, as "%g %g ..." or "%d %d ..." does; the
// elements not read keep their values.
template <typename Element>
void scanElements(const char* text, Element* out, U32 count)
{
   for (U32 i = 0; i < count && scanElement(text, out[i]); i++)
   {
   }
}

// Refuses an argument count other than one with the type's message; true when it is one.
bool singleArgument(S32 argc, const char* message)
{
   if (argc == 1)
      return true;
   Con::printf("%s", message);
   return false;
}

// ---- Object references -----------------------------------------------------------------------

SimObject* findObject(const char* name)
{
   return Sim::findObject(name);
}

// The object's name, or none when it has none.
const char* objectName(SimObject* object)
{
   const char* name = object ? object->getName() : nullptr;
   return name && name[0] ? name : nullptr;
}

// ---- File names --------------------------------------------------------------------------------

// Expands a script file name relative to the running script.
bool expandFilename(char* buffer, U32 size, const char* name)
{
   return Con::expandOldScriptFilename(buffer, size, name);
}

constexpr U32 FilenameBufferSize = 1024;

const char* storedString(void* dataPtr)
{
   StringTableEntry text = *static_cast<StringTableEntry*>(dataPtr);
   return text ? text : "";
}
} // namespace

// ---- Strings and file names --------------------------------------------------------------------

ConsoleType("string", TypeString, sizeof(StringTableEntry));

ConsoleGetType(TypeString)
{
   return storedString(dataPtr);
}

ConsoleSetType(TypeString)
{
   if (singleArgument(argc, "(TypeString) Cannot set multiple args to a single string."))
      *static_cast<StringTableEntry*>(dataPtr) = StringTable::insert(argv[0]);
}

ConsoleType("caseString", TypeCaseString, sizeof(StringTableEntry));

ConsoleGetType(TypeCaseString)
{
   return storedString(dataPtr);
}

ConsoleSetType(TypeCaseString)
{
   if (singleArgument(argc, "(TypeCaseString) Cannot set multiple args to a single string."))
      *static_cast<StringTableEntry*>(dataPtr) = StringTable::insert(argv[0], true);
}

ConsolePrepType("filename", TypeFilename, sizeof(StringTableEntry));

ConsoleGetType(TypeFilename)
{
   return storedString(dataPtr);
}

ConsoleSetType(TypeFilename)
{
   if (!singleArgument(argc, "(TypeFilename) Cannot set multiple args to a single filename."))
      return;
   char buffer[FilenameBufferSize];
   if (!expandFilename(buffer, sizeof(buffer), argv[0]))
   {
      Con::warnf("(TypeFilename) illegal filename detected: %s", argv[0]);
      return;
   }
   *static_cast<StringTableEntry*>(dataPtr) = StringTable::insert(buffer);
}

ConsolePrepData(TypeFilename)
{
   if (expandFilename(buffer, bufferSize, data))
      return buffer;
   Con::warnf("(TypeFilename) illegal filename detected: %s", data);
   return data;
}

// ---- Numbers and booleans ----------------------------------------------------------------------

ConsoleType("char", TypeS8, sizeof(S8));

ConsoleGetType(TypeS8)
{
   return returnText(16, "%d", *static_cast<U8*>(dataPtr));
}

ConsoleSetType(TypeS8)
{
   // The low 8 bits of the number: 300 stores 44, -1 stores 255.
   if (singleArgument(argc, "(TypeU8) Cannot set multiple args to a single S32."))
      *static_cast<U8*>(dataPtr) = U8(U32(strToInt(argv[0])));
}

ConsoleType("int", TypeS32, sizeof(S32));

ConsoleGetType(TypeS32)
{
   return returnText(16, "%d", *static_cast<S32*>(dataPtr));
}

ConsoleSetType(TypeS32)
{
   if (singleArgument(argc, "(TypeS32) Cannot set multiple args to a single S32."))
      *static_cast<S32*>(dataPtr) = strToInt(argv[0]);
}

ConsoleType("float", TypeF32, sizeof(F32));

ConsoleGetType(TypeF32)
{
   char* buffer = Con::getReturnBuffer(Number::TextSize);
   Number::formatFloat(buffer, *static_cast<F32*>(dataPtr));
   return buffer;
}

ConsoleSetType(TypeF32)
{
   if (singleArgument(argc, "(TypeF32) Cannot set multiple args to a single F32."))
      *static_cast<F32*>(dataPtr) = strToFloat(argv[0]);
}

ConsoleType("bool", TypeBool, sizeof(bool));

ConsoleGetType(TypeBool)
{
   return *static_cast<bool*>(dataPtr) ? "1" : "0";
}

ConsoleSetType(TypeBool)
{
   if (singleArgument(argc, "(TypeBool) Cannot set multiple args to a single bool."))
      *static_cast<bool*>(dataPtr) = strToBool(argv[0]);
}

// ---- Number lists ------------------------------------------------------------------------------

ConsoleType("intList", TypeS32Vector, sizeof(Vector<S32>));

ConsoleGetType(TypeS32Vector)
{
   return getVector<S32>(dataPtr);
}

ConsoleSetType(TypeS32Vector)
{
   setVector<S32>(dataPtr, argc, argv, "Vector<S32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType("floatList", TypeF32Vector, sizeof(Vector<F32>));

ConsoleGetType(TypeF32Vector)
{
   return getVector<F32>(dataPtr);
}

ConsoleSetType(TypeF32Vector)
{
   setVector<F32>(dataPtr, argc, argv, "Vector<F32> must be set as { a, b, c, ... } or \"a b c ...\"");
}

ConsoleType("boolList", TypeBoolVector, sizeof(Vector<bool>));

ConsoleGetType(TypeBoolVector)
{
   return getVector<bool>(dataPtr);
}

ConsoleSetType(TypeBoolVector)
{
   setVector<bool>(dataPtr, argc, argv, "Vector<bool> must be set as { a, b, c, ... } or \"a b c ...\"");
}

// ---- Enumerations and flags --------------------------------------------------------------------

ConsoleType("enumval", TypeEnum, sizeof(S32));

ConsoleGetType(TypeEnum)
{
   S32 value = *static_cast<S32*>(dataPtr);
   for (S32 i = 0; table && i < table->size; i++)
      if (table->table[i].index == value)
         return table->table[i].label;
   return "";
}

ConsoleSetType(TypeEnum)
{
   if (argc != 1)
      return;
   S32 value = 0;
   for (S32 i = 0; table && i < table->size; i++)
      if (strCompareNoCase(table->table[i].label, argv[0]) == 0)
      {
         value = table->table[i].index;
         break;
      }
   *static_cast<S32*>(dataPtr) = value;
}

ConsoleType("flag", TypeFlag, sizeof(S32));

ConsoleGetType(TypeFlag)
{
   return (U32(*static_cast<S32*>(dataPtr)) & flag) ? "true" : "false";
}

ConsoleSetType(TypeFlag)
{
   // A wrong argument count is refused and leaves the bits as they were.
   if (!singleArgument(argc, "flag must be true or false"))
      return;
   U32 bits = U32(*static_cast<S32*>(dataPtr));
   bits = strToBool(argv[0]) ? (bits | flag) : (bits & ~flag);
   *static_cast<S32*>(dataPtr) = S32(bits);
}

// ---- Colours -----------------------------------------------------------------------------------
// Each colour type stores the numbers it reads: neither converts between the float range 0-1
// and the byte range 0-255.

namespace
{
const char* const ColorMessage = "Color must be set as { r, g, b [,a] }";

// Reads one text, or three or four texts, into red, green, blue and alpha. A single text
// starts from black at full alpha and replaces the components it supplies; three texts leave
// alpha full. False for any other count.
template <typename Component>
bool readColor(S32 argc, const char** argv, Component full, Component out[4])
{
   if (argc == 1)
   {
      out[0] = out[1] = out[2] = 0;
      out[3] = full;
      scanElements(argv[0], out, 4);
      return true;
   }
   if (argc != 3 && argc != 4)
   {
      Con::printf("%s", ColorMessage);
      return false;
   }
   for (S32 i = 0; i < 3; i++)
      out[i] = parseArgument(argv[i], static_cast<Component*>(nullptr));
   out[3] = argc == 4 ? parseArgument(argv[3], static_cast<Component*>(nullptr)) : full;
   return true;
}
} // namespace

ConsoleType("ColorF", TypeColorF, sizeof(ColorF));

ConsoleGetType(TypeColorF)
{
   const ColorF* color = static_cast<const ColorF*>(dataPtr);
   const F32 components[4] = {color->red, color->green, color->blue, color->alpha};
   char* buffer = Con::getReturnBuffer(64);
   Number::formatGeneralList(buffer, 64, components, 4);
   return buffer;
}

ConsoleSetType(TypeColorF)
{
   F32 c[4];
   if (readColor<F32>(argc, argv, 1.0f, c))
      static_cast<ColorF*>(dataPtr)->set(c[0], c[1], c[2], c[3]);
}

ConsoleType("ColorI", TypeColorI, sizeof(ColorI));

ConsoleGetType(TypeColorI)
{
   const ColorI* color = static_cast<const ColorI*>(dataPtr);
   return returnText(32, "%d %d %d %d", color->red, color->green, color->blue, color->alpha);
}

ConsoleSetType(TypeColorI)
{
   // Each component keeps the low 8 bits of its number.
   S32 c[4];
   if (readColor<S32>(argc, argv, 255, c))
      static_cast<ColorI*>(dataPtr)->set(U8(U32(c[0])), U8(U32(c[1])), U8(U32(c[2])), U8(U32(c[3])));
}

// ---- Object references -------------------------------------------------------------------------

ConsoleType("SimObjectPtr", TypeSimObjectPtr, sizeof(SimObject*));

ConsoleGetType(TypeSimObjectPtr)
{
   SimObject* object = *static_cast<SimObject**>(dataPtr);
   if (!object)
      return "";
   if (const char* name = objectName(object))
      return returnText(256, "%s", name);
   return returnText(256, "%u", object->getId());
}

ConsoleSetType(TypeSimObjectPtr)
{
   if (singleArgument(argc, "(TypeSimObjectPtr) Cannot set multiple args to a single S32."))
      *static_cast<SimObject**>(dataPtr) = findObject(argv[0]);
}

ConsoleType("SimObjectPtr", TypeSimObjectName, sizeof(SimObject*));

ConsoleGetType(TypeSimObjectName)
{
   const char* name = objectName(*static_cast<SimObject**>(dataPtr));
   return name ? returnText(128, "%s", name) : "";
}

ConsoleSetType(TypeSimObjectName)
{
   if (singleArgument(argc, "(TypeSimObjectName) Cannot set multiple args to a single S32."))
      *static_cast<SimObject**>(dataPtr) = findObject(argv[0]);
}
