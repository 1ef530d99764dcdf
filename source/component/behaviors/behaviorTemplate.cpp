// BehaviorTemplate: the template's fields, the description loader, the behavior field list and
// instance creation, with the template's script methods.
#include "component/behaviors/behaviorTemplate.h"

#include <cstring>

#include "component/behaviors/behaviorInstance.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "sim/simManager.h"
#include "sim/simSet.h"
#include "console/stringStack.h"
#include "core/memory.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "core/wholeRead.h"
#include "platform/platformFolders.h"
#include "platform/platformString.h"

// Keeps the texts and the field list that define one behavior and stamps them onto new instances.
// Descriptions pass through loadDescription, which yields heap text from either a known file or
// the given string, while names, types, defaults and user data are interned strings. Scripts add
// fields first and then call createInstance, which copies the defaults current at that moment, so
// a field added later does not reach existing instances. Registration puts the template into the
// simulation's behavior set, and removal takes it out again.
IMPLEMENT_CONSOLE_CLASS(BehaviorTemplate);

namespace
{
// Turns null into the interned empty string, so the fields built with it can be printed or
// returned without a null check.
StringTableEntry internOrEmpty(const char* text)
{
   return StringTable::insert(text ? text : "");
}

char* copyText(const char* text)
{
   // The extra byte carries the terminator along: "abc" has length 3, and 4 bytes are allocated
   // and copied. An empty text still gets its own 1-byte block.
   U32 length = strLength(text);
   char* copy = static_cast<char*>(Memory::alloc(length + 1));
   memcpy(copy, text, length + 1);
   return copy;
}
} // namespace

BehaviorTemplate::BehaviorTemplate() : SimObject(0)
{
   mFriendlyName = StringTable::insert("");
   mBehaviorType = StringTable::insert("");
   // The description starts as heap text, unlike its interned neighbours, because the setter and
   // the destructor hand it to Memory::free.
   mDescription = copyText("");
}

BehaviorTemplate::~BehaviorTemplate()
{
   // Only the descriptions belong to the template. The other strings of a field live in the string
   // table and must not be freed here.
   for (Field& field : mFields)
      Memory::free(field.description);
   Memory::free(mDescription);
}

void BehaviorTemplate::declareFields()
{
   addGroup("Behavior");
   addField("friendlyName", TypeCaseString, FieldOffset(mFriendlyName, BehaviorTemplate),
            "Human friendly name of this behavior");
   // The description goes through accessors because it is an owned heap block: a plain write to
   // the member would neither release the old block nor load a file's contents.
   addProtectedField("description", TypeCaseString, FieldOffset(mDescription, BehaviorTemplate), setDescription,
                     getDescription,
                     "The description of this behavior which can be set to a \"string\" or a fileName\n");
   addField("behaviorType", TypeString, FieldOffset(mBehaviorType, BehaviorTemplate), "?? Organizational keyword ??");
   endGroup("Behavior");
   Parent::declareFields();
}

bool BehaviorTemplate::setDescription(ConsoleObject* object, const char* data)
{
   BehaviorTemplate* self = static_cast<BehaviorTemplate*>(object);
   Memory::free(self->mDescription);
   self->mDescription = loadDescription(data);
   // False tells the console that the value is already stored, so it does not write the raw string
   // over the member.
   return false;
}

const char* BehaviorTemplate::getDescription(ConsoleObject* object, const char*)
{
   return static_cast<BehaviorTemplate*>(object)->getDescriptionText();
}

// Null in gives null out, which getDescriptionText later shows as "". An empty string skips the
// file test and comes back as an empty heap copy.
char* BehaviorTemplate::loadDescription(const char* text)
{
   if (!text)
      return nullptr;
   // Only files of the game's own tree are read: a description never opens an arbitrary path.
   if (*text && Platform::isFile(text) && gResourceManager && gResourceManager->isKnown(text))
   {
      Stream* stream = gResourceManager->openStream(text);
      // A known file that cannot be opened gives null, not its path as the description.
      if (!stream)
         return nullptr;
      U32 size = 0;
      char* contents = WholeRead::readRest(*stream, size, "BehaviorTemplate - the template file");
      gResourceManager->closeStream(stream);
      return contents;
   }
   // Reached by ordinary text and also by the path of a file the resource manager does not know,
   // which is then kept word for word.
   return copyText(text);
}

bool BehaviorTemplate::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimSet* set = Sim::getBehaviorSet())
      set->addObject(this);
   return true;
}

void BehaviorTemplate::onRemove()
{
   // The set is left before the parent's removal runs, mirroring onAdd, where the parent comes
   // first. Both cope with there being no behavior set.
   if (SimSet* set = Sim::getBehaviorSet())
      set->removeObject(this);
   Parent::onRemove();
}

void BehaviorTemplate::addBehaviorField(const char* name, const char* description, const char* type,
                                        const char* defaultValue, const char* userData)
{
   // Interning makes the pointer comparison below a comparison of names. A null name becomes "",
   // so a second unnamed field counts as a duplicate.
   StringTableEntry fieldName = internOrEmpty(name);
   for (const Field& field : mFields)
      if (field.name == fieldName)
         return;
   Field field;
   field.name = fieldName;
   // Loaded only after the duplicate test, so a refused field leaves no heap text behind. The
   // record takes ownership when it is appended.
   field.description = loadDescription(description);
   field.type = internOrEmpty(type);
   field.userData = internOrEmpty(userData);
   field.defaultValue = internOrEmpty(defaultValue);
   mFields.push_back(field);
}

const BehaviorTemplate::Field* BehaviorTemplate::getBehaviorField(S32 index) const
{
   // The sign is tested before the cast, since -1 as a U32 would be a huge number. With 3 fields,
   // indexes 0 to 2 are accepted and 3 gives null.
   if (index < 0 || U32(index) >= mFields.size())
      return nullptr;
   return &mFields[U32(index)];
}

BehaviorInstance* BehaviorTemplate::createInstance()
{
   BehaviorInstance* instance = new BehaviorInstance(this);
   // The defaults are set before registration, so they are already in place while the instance is
   // being registered.
   for (const Field& field : mFields)
      instance->setDataField(field.name, nullptr, field.defaultValue);
   if (!instance->registerObject())
   {
      // An instance that failed to register is still owned here, so it is destroyed directly and
      // the caller gets null.
      delete instance;
      return nullptr;
   }
   return instance;
}

// ---- Script methods ----------------------------------------------------------------------------

ConsoleMethod(BehaviorTemplate, addBehaviorField, void, 5, 7,
              "(fieldName, desc, type, [defaultValue, userData])\n"
              "Adds a named BehaviorField to a Behavior Template\n"
              "@param fieldName The name of this field\n"
              "@param desc The Description of this field\n"
              "@param type The DataType for this field (default, int, float, Point2F, bool, enum, Object, keybind, color)\n"
              "@param defaultValue Optional default value for this field\n"
              "@param userData Optional extra data for the field's type (an enum's list, an object's class)\n"
              "@return No return value")
{
   // argv[0] and argv[1] hold the method name and the object, so the script's arguments start at
   // argv[2]. With argc 6 a default value is present but no user data, and null is passed for the
   // latter.
   object->addBehaviorField(argv[2], argv[3], argv[4], argc > 5 ? argv[5] : nullptr, argc > 6 ? argv[6] : nullptr);
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldCount, S32, 2, 2,
              "() - Get the number of BehaviorField's on this object\n"
              "@return Returns the number of BehaviorFields as a nonnegative integer\n")
{
   return S32(object->getBehaviorFieldCount());
}

ConsoleMethod(BehaviorTemplate, getBehaviorField, const char*, 3, 3,
              "(int index) - Gets a Tab-Delimited list of information about a BehaviorField specified by Index\n"
              "@param index The index of the behavior\n"
              "@return FieldName, FieldType and FieldDefaultValue, each separated by a TAB character.\n")
{
   const BehaviorTemplate::Field* field = object->getBehaviorField(strToInt(argv[2]));
   // An empty result marks a bad index; an existing field gives at least its two tabs.
   if (!field)
      return "";
   char* result = Con::getReturnBuffer(1024);
   // A field "speed" of type "float" with default "10" gives those three texts in that order,
   // parted by tabs. Description and user data have their own methods.
   strFormat(result, 1024, "%s\t%s\t%s", field->name, field->type, field->defaultValue);
   return result;
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldUserData, const char*, 3, 3,
              "(int index) - Gets the UserData associated with a field by index in the field list\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the user data of this field\n")
{
   const BehaviorTemplate::Field* field = object->getBehaviorField(strToInt(argv[2]));
   return field ? field->userData : "";
}

ConsoleMethod(BehaviorTemplate, getBehaviorFieldDescription, const char*, 3, 3,
              "(int index) - Gets a field description by index\n"
              "@param index The index of the behavior\n"
              "@return Returns a string representing the description of this field\n")
{
   const BehaviorTemplate::Field* field = object->getBehaviorField(strToInt(argv[2]));
   // Unlike the user data, a field's description can be null, when none was given or its file
   // could not be read, so it needs its own test.
   return field && field->description ? field->description : "";
}

ConsoleMethod(BehaviorTemplate, createInstance, S32, 2, 2,
              "() - Create an instance of this behavior\n"
              "@return (BehaviorInstance inst) The behavior instance created")
{
   BehaviorInstance* instance = object->createInstance();
   // Script receives the id, with 0 standing for an instance that could not be registered.
   return instance ? S32(instance->getId()) : 0;
}
