// BehaviorInstance: the template and owner links, the template's namespace, and the behavior
// text its owner saves.
#include "component/behaviors/behaviorInstance.h"

#include <cstring>

#include "component/behaviors/behaviorComponent.h"
#include "component/behaviors/behaviorTemplate.h"
#include "console/consoleConstructor.h"
#include "console/consoleNamespace.h"
#include "console/consoleTypes.h"
#include "console/escapes.h"
#include "sim/simBase.h"
#include "core/frameAllocator.h"
#include "core/stream.h"
#include "platform/platformString.h"

// Ties an object to the template it was made from and the component that owns it. Both links
// register a reference, so they clear themselves when their target is deleted. Adding the instance
// gives it the namespace named after the template, and removing it undoes the link. For saving,
// the instance writes its template name and changed fields as tab-separated escaped tokens, which
// the owning component reads back.
IMPLEMENT_CONSOLE_CLASS(BehaviorInstance);

namespace
{
// One formatted piece holds at most 1023 bytes and its terminator. BehaviorComponent::write sizes
// its buffer by the same 1024, so the two must change together.
constexpr U32 PieceSize = 1024;

// Points a link at another object; the link clears itself when that object is deleted.
void retarget(SimObject*& link, SimObject* target)
{
   if (link == target)
      return;
   // The reference is registered under the link's address, so the old target must let go before
   // the link is overwritten.
   if (link)
      link->unregisterReference(&link);
   link = target;
   if (link)
      link->registerReference(&link);
}

// The escaped form of a name or value: no tab, quote or line break is left in it.
const char* encodeToken(const char* text, FrameTemp<char>& room)
{
   expandEscape(room.address(), text);
   return room.address();
}
} // namespace

BehaviorInstance::BehaviorInstance(BehaviorTemplate* templateObject) : SimObject(0)
{
   retarget(mTemplate, templateObject);
}

BehaviorInstance::~BehaviorInstance()
{
   // Both registrations point at members of this object and must be gone before its memory is.
   retarget(mTemplate, nullptr);
   retarget(mOwner, nullptr);
}

void BehaviorInstance::declareFields()
{
   addGroup("Behavior");
   addProtectedField("template", TypeSimObjectName, FieldOffset(mTemplate, BehaviorInstance), setTemplateField,
                     defaultProtectedGetFn, "Template this instance was created from");
   addProtectedField("Owner", TypeSimObjectPtr, FieldOffset(mOwner, BehaviorInstance), setOwnerField,
                     defaultProtectedGetFn, "");
   endGroup("Behavior");
   Parent::declareFields();
}

// Both links are stored here rather than by the field code, so that they keep their
// references: a deleted template or owner leaves none behind, never a dangling pointer.
bool BehaviorInstance::setTemplateField(ConsoleObject* object, const char* data)
{
   BehaviorInstance* self = static_cast<BehaviorInstance*>(object);
   retarget(self->mTemplate, Sim::findObject(data));
   // False keeps the field code from storing the value itself over the link just made.
   return false;
}

bool BehaviorInstance::setOwnerField(ConsoleObject* object, const char* data)
{
   BehaviorInstance* self = static_cast<BehaviorInstance*>(object);
   retarget(self->mOwner, Sim::findObject(data));
   return false;
}

bool BehaviorInstance::onAdd()
{
   if (!Parent::onAdd())
      return false;
   StringTableEntry templateName = getTemplateName();
   if (!templateName)
      return true;
   Namespace* templateNamespace = Namespace::find(templateName);
   // Remembered only when this call made the link, so onRemove undoes nothing else.
   if (linkNamespaceUnder(getClassRep()->getNameSpace(), templateNamespace))
      mLinkedTemplateNamespace = templateNamespace;
   setNamespace(templateNamespace);
   return true;
}

void BehaviorInstance::onRemove()
{
   if (mLinkedTemplateNamespace)
      mLinkedTemplateNamespace->unlinkClass(getClassRep()->getNameSpace());
   mLinkedTemplateNamespace = nullptr;
   Parent::onRemove();
}

BehaviorTemplate* BehaviorInstance::getTemplate() const
{
   // The template field accepts an object of any class, so the link can hold something other than
   // a template. This then gives null, while getTemplateName still gives that object's name.
   return dynamic_cast<BehaviorTemplate*>(mTemplate);
}

StringTableEntry BehaviorInstance::getTemplateName() const
{
   return mTemplate ? mTemplate->getName() : nullptr;
}

BehaviorComponent* BehaviorInstance::getBehaviorOwner() const
{
   return dynamic_cast<BehaviorComponent*>(mOwner);
}

void BehaviorInstance::setBehaviorOwner(BehaviorComponent* owner)
{
   retarget(mOwner, owner);
}

void BehaviorInstance::writeBehaviorText(Stream& stream)
{
   char piece[PieceSize];
   const char* templateName = getTemplateName();
   {
      FrameTemp<char> room(strLength(templateName ? templateName : "") * 4 + 1);
      strFormat(piece, sizeof(piece), "%s", encodeToken(templateName ? templateName : "", room));
   }
   stream.write(strLength(piece), piece);

   BehaviorTemplate* templateObject = getTemplate();
   if (!templateObject)
      return;
   for (U32 i = 0; i < templateObject->getBehaviorFieldCount(); i++)
   {
      const BehaviorTemplate::Field* field = templateObject->getBehaviorField(S32(i));
      const char* value = getDataField(field->name, nullptr);
      // An exact text comparison: with a default of 5, a value of 5.0 counts as changed and is
      // written.
      if (strcmp(value, field->defaultValue) == 0)
         continue;
      // Comes after the comparison, so an empty value whose default is also empty is left out
      // rather than saved as 0.
      if (!*value)
         value = "0";
      FrameTemp<char> nameRoom(strLength(field->name) * 4 + 1);
      FrameTemp<char> valueRoom(strLength(value) * 4 + 1);
      // The leading tab keeps names at odd token places and values at even ones, as
      // addBehaviorFromText expects.
      strFormat(piece, sizeof(piece), "\t%s\t%s", encodeToken(field->name, nameRoom), encodeToken(value, valueRoom));
      stream.write(strLength(piece), piece);
   }
}

void BehaviorInstance::decodeBehaviorToken(char* token)
{
   // Must run after the text is split: a tab decoded earlier would be taken for a separator.
   collapseEscape(token);
}

ConsoleMethod(BehaviorInstance, getTemplateName, const char*, 2, 2,
              "() - Get the template name of this behavior\n"
              "@return (string name) The name of the template this behaivor was created from")
{
   const char* name = object->getTemplateName();
   return name ? name : "";
}
