// SimComponent: an object that owns a list of child components and publishes interfaces into a
// cache that its owners share; the owner links and caches are rebuilt when the top component
// is registered.
#pragma once

#include "component/componentInterface.h"
#include "sim/simObject.h"
#include "core/vector.h"
#include "platform/threads/mutex.h"

class SimComponent : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimComponent, SimObject);

   SimComponent();
   // Destroys the components a never-registered component still holds.
   ~SimComponent() override;

   [[gnu::cold]] static void declareFields();

   // ---- Virtual operations added to SimObject's ------------------------------------------
   virtual bool setOwner(SimComponent* owner);
   virtual void clearOwner();
   // Publishes this component's interfaces through owner->registerCachedInterface; none here.
   virtual void registerInterfaces(SimComponent* owner);
   virtual StringTableEntry getComponentName();
   // Appends the component once it agrees (onComponentAdd); true when it is in the list.
   virtual bool addComponent(SimComponent* component);
   // Takes the component out (onComponentRemove, its owner cleared); false when not listed.
   virtual bool removeComponent(SimComponent* component);
   // Empties the list without telling anyone.
   virtual void forgetComponents();
   // Calls the script method onComponentAdd(%this, %ownerId); true.
   virtual bool onComponentAdd(SimComponent* owner);
   virtual void onComponentRemove(SimComponent* owner);
   virtual void setEnabled(bool enabled);
   // The cached interfaces that match (see ComponentInterfaceCache::enumerate); true when any did.
   virtual bool getInterfaces(ComponentInterfaceList* list, const char* type = nullptr, const char* name = nullptr,
                              const SimComponent* owner = nullptr, bool notOwner = false);

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void onDeleteNotify(SimObject* object) override;
   bool writeField(StringTableEntry fieldName, const char* value) override;
   void write(Stream& stream, U32 tabStop, U32 flags = 0) override;

   // Caches the interface here and up the owner chain; false as soon as one cache refuses it.
   bool registerCachedInterface(const char* type, const char* name, SimComponent* interfaceOwner,
                                ComponentInterface* cinterface);

   SimComponent* getOwner() const { return static_cast<SimComponent*>(mOwner.getObject()); }
   bool isEnabled() const { return mEnabled; }
   bool hasComponents() const { return !mComponentList.empty(); }
   U32 getComponentCount() const { return mComponentList.size(); }
   SimComponent* getComponent(U32 index) const { return mComponentList[index]; }

protected:
   // The component list and its lock; taken recursively on the main thread.
   Mutex* getComponentMutex() { return &mMutex; }
   const Vector<SimComponent*>& getComponentList() const { return mComponentList; }

private:
   static bool setEnabledField(ConsoleObject* object, const char* data);

   // True when component is this one or lies in this component's subtree.
   bool containsComponent(const SimComponent* component);
   // The interface registration of onAdd: this component's and its subtree's, for owner.
   void registerSubtreeInterfaces(SimComponent* owner);
   // Sets owner as the owner of every component of the subtree; false at the first refusal.
   bool setSubtreeOwner(SimComponent* owner);
   void clearSubtreeOwners();
   // Takes the components out one by one from the front, deleting or destroying each.
   void releaseComponents();

   Vector<SimComponent*> mComponentList;
   Mutex mMutex;
   SimObjectPtr<SimObject> mOwner;
   ComponentInterfaceCache mInterfaceCache;
   bool mEnabled = true;
};
