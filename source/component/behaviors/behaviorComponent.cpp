// BehaviorComponent: the behavior set, creating behaviors from "_behavior" fields, the call
// order over behaviors, components and the object, and writing behaviors back as fields.
#include "component/behaviors/behaviorComponent.h"

#include <cstring>

#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/escapes.h"
#include "sim/simBase.h"
#include "core/frameAllocator.h"
#include "core/memStream.h"
#include "core/memory.h"
#include "core/stream.h"
#include "core/tokenList.h"
#include "platform/platformString.h"

// Keeps an ordered set of behavior instances and offers script calls to them before the
// component's own handling. When the object is added, numbered text fields are split at tabs: the
// first token finds the template, the rest fill the new instance's fields. addBehavior and
// removeBehavior run the script callbacks, and clearBehaviors works through the latter. Saving
// writes the set back under the same numbered fields, so position in the set decides both call
// order and saved number.
IMPLEMENT_CONSOLE_CLASS(BehaviorComponent);

namespace
{
constexpr const char* Indentation = "   ";

void writeText(Stream& stream, const char* text)
{
   stream.write(strLength(text), text);
}

// Calls a script callback on the object when its namespace has it.
void callIfDefined(SimObject* object, const char* method, const char* argument = nullptr)
{
   if (!object->isMethod(method))
      return;
   if (argument)
      Con::executef(object, 2, method, argument);
   else
      Con::executef(object, 1, method);
}

StringTableEntry behaviorFieldName(U32 index)
{
   char name[32];
   strFormat(name, sizeof(name), "_behavior%u", index);
   return StringTable::insert(name);
}

// A token of a tab-separated behavior text as its own decoded copy.
struct Token
{
   Token(const char* text, U32 index)
   {
      const char* token = TokenList::getToken(text, index, "\t");
      U32 length = strLength(token);
      mRoom = static_cast<char*>(Memory::alloc(length + 1));
      memcpy(mRoom, token, length + 1);
      BehaviorInstance::decodeBehaviorToken(mRoom);
   }
   ~Token() { Memory::free(mRoom); }
   Token(const Token&) = delete;
   Token& operator=(const Token&) = delete;

   char* mRoom;
};
} // namespace

BehaviorComponent::BehaviorComponent() = default;

bool BehaviorComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!deferBehaviors())
      addBehaviors();
   return true;
}

void BehaviorComponent::onRemove()
{
   // The behaviors go first, so their onBehaviorRemove callbacks run before the parent's own
   // removal work.
   clearBehaviors();
   Parent::onRemove();
}

void BehaviorComponent::addBehaviors()
{
   for (U32 n = 0;; n++)
   {
      StringTableEntry fieldName = behaviorFieldName(n);
      const char* value = getDataField(fieldName, nullptr);
      // The first empty field ends the walk: with _behavior0 and _behavior2 set but no _behavior1,
      // only _behavior0 is read.
      if (!*value)
         break;
      // The field is dropped below, so the text is kept in a copy of our own.
      U32 length = strLength(value);
      char* text = static_cast<char*>(Memory::alloc(length + 1));
      memcpy(text, value, length + 1);
      addBehaviorFromText(text);
      Memory::free(text);
      // Once emptied, the field does not give a second behavior if addBehaviors runs again.
      setDataField(fieldName, nullptr, "");
   }
}

void BehaviorComponent::addBehaviorFromText(const char* text)
{
   Token templateToken(text, 0);
   StringTableEntry templateName = StringTable::insert(templateToken.mRoom);
   BehaviorTemplate* templateObject;
   if (!Sim::findObject(templateName, templateObject))
   {
      if (isMethod("onBehaviorMissing"))
         Con::executef(this, 2, "onBehaviorMissing", templateName);
      else
         Con::warnf("BehaviorComponent::addBehaviors - Missing Behavior %s", templateName);
      return;
   }
   BehaviorInstance* instance = templateObject->createInstance();
   if (!instance)
      return;
   U32 count = TokenList::getTokenCount(text, "\t");
   // Token 0 is the template name, then names sit at odd places with their values right after.
   // Mover, speed and 8 give a count of 3, so the loop runs once, with i = 1, and sets speed to 8.
   for (U32 i = 1; i < count; i += 2)
   {
      Token name(text, i);
      Token value(text, i + 1);
      instance->setDataField(StringTable::insert(name.mRoom), nullptr, value.mRoom);
   }
   // Attached only after its fields are set, so onBehaviorAdd already sees the saved values.
   addBehavior(instance);
}

bool BehaviorComponent::addBehavior(BehaviorInstance* instance)
{
   if (!instance || !instance->isProperlyAdded())
      return false;
   mBehaviors.pushObject(instance);
   // Membership and owner are both in place before the callback, which may use either.
   instance->setBehaviorOwner(this);
   callIfDefined(instance, "onBehaviorAdd");
   return true;
}

bool BehaviorComponent::removeBehavior(BehaviorInstance* instance, bool deleteBehavior)
{
   if (!instance || !mBehaviors.isMember(instance))
      return false;
   mBehaviors.removeObject(instance);
   callIfDefined(instance, "onBehaviorRemove");
   if (deleteBehavior)
      instance->deleteObject();
   return true;
}

void BehaviorComponent::clearBehaviors()
{
   // Each removal shortens the set, so the first member is taken again until none is left; an
   // iterator would be walking a changing set.
   while (!mBehaviors.empty())
      removeBehavior(static_cast<BehaviorInstance*>(mBehaviors.first()), true);
}

BehaviorInstance* BehaviorComponent::getBehavior(S32 index)
{
   if (index < 0 || U32(index) >= mBehaviors.size())
      return nullptr;
   return static_cast<BehaviorInstance*>(mBehaviors.at(U32(index)));
}

BehaviorInstance* BehaviorComponent::getBehavior(StringTableEntry templateName)
{
   for (SimObject* object : mBehaviors)
   {
      BehaviorInstance* instance = static_cast<BehaviorInstance*>(object);
      // Compares pointers, not text, so the name passed in must come from the string table.
      if (instance->getTemplateName() == templateName)
         return instance;
   }
   return nullptr;
}

bool BehaviorComponent::reOrder(BehaviorInstance* instance, U32 index)
{
   if (index >= mBehaviors.size())
      return false;
   return mBehaviors.reOrder(instance, mBehaviors.at(index));
}

void BehaviorComponent::registerInterfaces(SimComponent* owner)
{
   owner->registerCachedInterface(nullptr, "behaviors", this, &mInterface);
}

bool BehaviorComponent::handlesConsoleMethod(const char* fname, const char** routingId)
{
   // A "delete" call, in any letter case, is never claimed for the behaviors; the parent decides
   // on it.
   if (strCompareNoCase(fname, "delete") != 0)
      for (SimObject* object : mBehaviors)
         if (object->isMethod(fname))
         {
            *routingId = "-2";
            return true;
         }
   return Parent::handlesConsoleMethod(fname, routingId);
}

const char* BehaviorComponent::callMethodArgList(S32 argc, const char** argv, bool callThis)
{
   if (mBehaviors.empty() || argc < 2)
      return Parent::callMethodArgList(argc, argv, callThis);

   StringTableEntry method = StringTable::insert(argv[0]);
   // A copy, because slot 1 is rewritten with each behavior's id while the parent call below still
   // needs the caller's own arguments. That slot is also why fewer than two arguments go straight
   // to the parent.
   FrameTemp<const char*> copy{U32(argc)};
   for (S32 i = 0; i < argc; i++)
      copy[U32(i)] = argv[i];
   copy[0] = method;

   // By position: a behavior's call may add, remove or delete behaviors.
   for (U32 i = 0; i < mBehaviors.size(); i++)
   {
      BehaviorInstance* instance = dynamic_cast<BehaviorInstance*>(mBehaviors.at(i));
      Namespace* ns = instance ? instance->getNamespace() : nullptr;
      Namespace::Entry* entry = ns ? ns->lookup(method) : nullptr;
      if (!entry)
         continue;
      // The id is kept here: getIdString's buffer is shared by every object.
      char id[16];
      strFormat(id, sizeof(id), "%u", instance->getId());
      copy[1] = id;
      SimObject* previous = gEvalState.thisObject;
      gEvalState.thisObject = instance;
      entry->execute(argc, copy.address(), &gEvalState);
      // The previous object is put back after each call, so a script that was already running
      // keeps its own. The instance is not touched from here on, as its method may have deleted
      // it.
      gEvalState.thisObject = previous;
   }
   // What the behaviors return is dropped; the caller gets the parent's result.
   return Parent::callMethodArgList(argc, argv, callThis);
}

void BehaviorComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock;
   lock.lock(getComponentMutex(), false);
   // An unselected object writes nothing of itself, but its components may be selected, so each is
   // asked at the same indentation.
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimComponent* component : getComponentList())
         component->write(stream, tabStop, flags);
      return;
   }
   writeBlockBegin(stream, tabStop);
   writeFields(stream, tabStop + 1);
   for (U32 n = 0; n < mBehaviors.size(); n++)
   {
      BehaviorInstance* instance = static_cast<BehaviorInstance*>(mBehaviors.at(n));
      for (U32 i = 0; i < tabStop + 1; i++)
         writeText(stream, Indentation);
      char head[48];
      strFormat(head, sizeof(head), "_behavior%u = \"", n);
      writeText(stream, head);
      // The text goes between double quotes: its tabs, quotes and backslashes are escaped.
      // Each piece of the text is cut at 1023 bytes: the template name and every field pair.
      BehaviorTemplate* templateObject = instance->getTemplate();
      // Room for one piece of up to 1023 bytes per field plus one for the template name: with 2
      // fields, 1024 * 3 + 1 = 3073 bytes, which leaves space for the terminator set below.
      U32 size = 1024 * ((templateObject ? templateObject->getBehaviorFieldCount() : 0) + 1) + 1;
      char* buffer = static_cast<char*>(Memory::alloc(size));
      MemStream text(size, buffer);
      instance->writeBehaviorText(text);
      buffer[text.getPosition()] = '\0';
      // Sized for four characters per input byte plus the terminator. This is a second escaping
      // over the one done on each token: the quoted string's reader undoes this one, and Token
      // undoes the inner one after the split at tabs.
      char* escaped = static_cast<char*>(Memory::alloc(text.getPosition() * 4 + 1));
      expandEscape(escaped, buffer);
      writeText(stream, escaped);
      Memory::free(escaped);
      Memory::free(buffer);
      writeText(stream, "\";\r\n");
   }
   writeBlockEnd(stream, tabStop);
}
