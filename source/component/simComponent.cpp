// SimComponent: the component list and its lock, owner links, interface registration over the
// subtree when the top component is added, removal that takes the components with it, and
// writing a component with its components.
#include "component/simComponent.h"

#include "console/console.h"
#include "console/consoleNamespace.h"
#include "sim/simBase.h"
#include "core/stream.h"
#include "platform/platformString.h"

// Builds a tree of components in which each owns its children. Adding a component links it to its
// direct parent; registering the top component then publishes the interfaces of the whole subtree
// and afterwards makes the top component the owner of everything below it. That order lets a
// component search its owner's cache in setOwner and find what the others published. Removal
// undoes the links first and then deletes the children. Walks over the list take the component's
// mutex, which is locked recursively as calls nest.
IMPLEMENT_CONSOLE_CLASS(SimComponent);

namespace
{
constexpr const char* Indentation = "   ";
constexpr const char* BehaviorListNote =
   "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n";

void writeText(Stream& stream, const char* text)
{
   stream.write(strLength(text), text);
}

// Calls a script method of the component with the other component's id. A component that is
// not registered has no namespaces, so there is nothing to call.
void callWithComponent(SimComponent* component, const char* method, SimComponent* other)
{
   if (!component->getNamespace())
      return;
   char id[16];
   // The largest 32-bit id has 10 digits, so it fits with its terminator. A missing component is
   // passed as 0.
   strFormat(id, sizeof(id), "%u", other ? other->getId() : 0u);
   Con::executef(component, 2, method, id);
}
} // namespace

SimComponent::SimComponent() : SimObject(LinkClassName | LinkSuperClassName)
{
}

SimComponent::~SimComponent()
{
   // For a component that went through onRemove the list is already empty here.
   releaseComponents();
}

void SimComponent::declareFields()
{
   addProtectedField("Enabled", TypeBool, FieldOffset(mEnabled, SimComponent), setEnabledField,
                     defaultProtectedGetFn, "");
   Parent::declareFields();
}

bool SimComponent::setEnabledField(ConsoleObject* object, const char* data)
{
   static_cast<SimComponent*>(object)->setEnabled(strToBool(data));
   // The virtual setter has stored the value, so the console must not write the member as well.
   return false;
}

// ---- Owner and list ------------------------------------------------------------------------

bool SimComponent::setOwner(SimComponent* owner)
{
   mOwner = owner;
   return true;
}

void SimComponent::clearOwner()
{
   mOwner = nullptr;
}

void SimComponent::registerInterfaces(SimComponent*)
{
}

StringTableEntry SimComponent::getComponentName()
{
   return StringTable::insert(getClassName() ? getClassName() : "SimComponent");
}

// Searches depth first and counts the component itself as contained, which is what lets
// addComponent refuse adding a component to itself.
bool SimComponent::containsComponent(const SimComponent* component)
{
   if (component == this)
      return true;
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimComponent* child : mComponentList)
      if (child->containsComponent(component))
         return true;
   return false;
}

bool SimComponent::addComponent(SimComponent* component)
{
   if (!component)
      return false;
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimComponent* listed : mComponentList)
      if (listed == component)
         return true;
   // A component inside itself would make every walk over the subtree endless.
   if (component->containsComponent(this))
   {
      Con::errorf("SimComponent::addComponent - component %u cannot contain itself; refused.", component->getId());
      return false;
   }
   // The callback runs before the link and the list entry exist, so a script called here does not
   // yet find the component in the list.
   if (!component->onComponentAdd(this))
      return false;
   // The link is set directly, not through setOwner, so overrides that search the owner's
   // interfaces do not run at this point.
   component->mOwner = this;
   mComponentList.push_back(component);
   // A component deleted on its own leaves the list at once.
   deleteNotify(component);
   return true;
}

bool SimComponent::removeComponent(SimComponent* component)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (U32 i = 0; i < mComponentList.size(); i++)
      if (mComponentList[i] == component)
      {
         // The callback runs while the component is still listed and linked. Its owner is cleared
         // only afterwards.
         component->onComponentRemove(this);
         component->clearOwner();
         // The script callback may have changed the list.
         for (U32 j = 0; j < mComponentList.size(); j++)
            if (mComponentList[j] == component)
            {
               mComponentList.erase(j);
               break;
            }
         // The component is not deleted: after this it is out of the list, and its deletion is no
         // longer reported here.
         clearNotify(component);
         return true;
      }
   return false;
}

void SimComponent::forgetComponents()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   // The notifications go along with the list. The components are neither deleted nor called back,
   // and their owner links stay as they are.
   for (SimComponent* component : mComponentList)
      clearNotify(component);
   mComponentList.clear();
}

void SimComponent::onDeleteNotify(SimObject* object)
{
   {
      MutexHandle lock;
      lock.lock(&mMutex);
      // The object is being deleted, so it is matched by address alone and gets no callback. The
      // inner block releases the lock before the parent is told.
      for (U32 i = 0; i < mComponentList.size(); i++)
         if (mComponentList[i] == object)
         {
            mComponentList.erase(i);
            break;
         }
   }
   Parent::onDeleteNotify(object);
}

bool SimComponent::onComponentAdd(SimComponent* owner)
{
   callWithComponent(this, "onComponentAdd", owner);
   return true;
}

void SimComponent::onComponentRemove(SimComponent* owner)
{
   callWithComponent(this, "onComponentRemove", owner);
}

void SimComponent::setEnabled(bool enabled)
{
   mEnabled = enabled;
}

bool SimComponent::getInterfaces(ComponentInterfaceList* list, const char* type, const char* name,
                                 const SimComponent* owner, bool notOwner)
{
   return mInterfaceCache.enumerate(list, type, name, owner, notOwner) > 0;
}

bool SimComponent::registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                           ComponentInterface* cinterface)
{
   // Up the owner chain; a chain that came back round meets a cache that refuses the entry.
   for (SimComponent* cache = this; cache; cache = cache->getOwner())
   {
      // A refusal ends the climb, but the caches already passed keep the new entry.
      if (!cache->mInterfaceCache.add(type, name, interfaceOwner, cinterface))
         return false;
      cinterface->setOwner(interfaceOwner);
   }
   return true;
}

// ---- Creation arguments ----------------------------------------------------------------------

bool SimComponent::processArguments(S32 argc, const char** argv)
{
   // Each argument is looked up as an object of this class. One that is not found is logged and
   // skipped, and creation goes on.
   for (S32 i = 0; i < argc; i++)
   {
      SimComponent* component;
      if (Sim::findObject(argv[i], component))
         addComponent(component);
      else
         Con::printf("SimComponent::processArguments - Invalid Component Object \"%s\"", argv[i]);
   }
   return true;
}

// ---- Registration ----------------------------------------------------------------------------

void SimComponent::registerSubtreeInterfaces(SimComponent* owner)
{
   registerInterfaces(owner);
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimComponent* component : mComponentList)
   {
      // This link lasts just for the one call. setSubtreeOwner sets the lasting one after the
      // whole subtree has published.
      component->mOwner = owner;
      component->registerInterfaces(owner);
      component->mOwner = nullptr;
      component->registerSubtreeInterfaces(owner);
   }
}

bool SimComponent::setSubtreeOwner(SimComponent* owner)
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimComponent* component : mComponentList)
      if (!component->setOwner(owner) || !component->setSubtreeOwner(owner))
         return false;
   return true;
}

void SimComponent::clearSubtreeOwners()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   for (SimComponent* component : mComponentList)
   {
      // Goes to the bottom first, so a component's children lose their owner before it does.
      component->clearSubtreeOwners();
      component->clearOwner();
   }
}

bool SimComponent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Each component publishes once with its owner link set and once more as the recursion
   // reaches it; the second time its entries are refused as duplicates.
   registerSubtreeInterfaces(this);
   // A component that refuses its owner, such as one whose needed interface is absent, makes the
   // registration of the top component fail.
   return setSubtreeOwner(this);
}

void SimComponent::releaseComponents()
{
   MutexHandle lock;
   lock.lock(&mMutex);
   // The front is read afresh on each pass because deleting a component can change the list.
   // Taking it out and dropping the notification beforehand keeps its deletion from coming back to
   // this list.
   while (!mComponentList.empty())
   {
      SimComponent* component = mComponentList.first();
      mComponentList.erase(U32(0));
      clearNotify(component);
      // A registered component goes through deleteObject, and one never registered is destroyed
      // directly. One already removed is left alone.
      if (component->isProperlyAdded())
         component->deleteObject();
      else if (!component->isRemoved())
         delete component;
   }
}

void SimComponent::onRemove()
{
   // The owner links are cleared while the list can still be walked; releaseComponents empties it.
   clearSubtreeOwners();
   releaseComponents();
   Parent::onRemove();
}

// ---- Writing ---------------------------------------------------------------------------------

bool SimComponent::writeField(StringTableEntry fieldName, const char* value)
{
   // Field names are interned, so comparing pointers is enough. The owner is left out of the
   // output because registration sets it anew.
   static StringTableEntry ownerName = StringTable::insert("owner");
   return fieldName != ownerName && Parent::writeField(fieldName, value);
}

void SimComponent::write(Stream& stream, U32 tabStop, U32 flags)
{
   MutexHandle lock;
   lock.lock(&mMutex, false);
   // An unselected component writes no block of its own, yet its children are still visited at the
   // same depth, so a selected one deeper down is not lost.
   if ((flags & SelectedOnly) && !isSelected())
   {
      for (SimComponent* component : mComponentList)
         component->write(stream, tabStop, flags);
      return;
   }
   writeBlockBegin(stream, tabStop);
   writeFields(stream, tabStop + 1);
   if (!mComponentList.empty())
   {
      writeText(stream, "\r\n");
      // The note is indented like the fields: at tabStop 1 the indentation is written twice,
      // giving 6 spaces.
      for (U32 i = 0; i < tabStop + 1; i++)
         writeText(stream, Indentation);
      writeText(stream, BehaviorListNote);
      writeText(stream, "\r\n");
      // Children are written before the block is closed, so they nest inside their parent one
      // level deeper.
      for (SimComponent* component : mComponentList)
         component->write(stream, tabStop + 1, flags);
   }
   writeBlockEnd(stream, tabStop);
}
