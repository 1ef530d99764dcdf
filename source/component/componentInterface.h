// Component interfaces: small objects a component publishes for other components to look up by
// type and name, and the cache of them that a component and its owners share.
#pragma once

#include "sim/simObject.h"
#include "core/stringTable.h"
#include "core/vector.h"

class SimComponent;

class ComponentInterface
{
public:
   ComponentInterface() = default;
   virtual ~ComponentInterface() = default;
   ComponentInterface(const ComponentInterface&) = delete;
   ComponentInterface& operator=(const ComponentInterface&) = delete;

   // True while the providing component is set (and alive).
   virtual bool isValid();

   SimComponent* getOwner() const;
   void setOwner(SimComponent* owner);

private:
   SimObjectPtr<SimObject> mOwner;
};

typedef Vector<ComponentInterface*> ComponentInterfaceList;

class ComponentInterfaceCache
{
public:
   ComponentInterfaceCache() = default;
   virtual ~ComponentInterfaceCache();
   ComponentInterfaceCache(const ComponentInterfaceCache&) = delete;
   ComponentInterfaceCache& operator=(const ComponentInterfaceCache&) = delete;

   // Appends the entry (type and name interned; none stays none) unless an entry of the same
   // type, name and owner is cached already; false then.
   virtual bool add(const char* type, const char* name, SimComponent* owner, ComponentInterface* cinterface);
   virtual void clear();
   // Counts the entries that match, appending their interfaces to list when one is given. A
   // pattern (wildcards, letter case ignored) of none matches anything; an entry whose type or
   // name is none matches no pattern. With an owner, only the entries of that owner match, or
   // with notOwner only those of other owners.
   virtual U32 enumerate(ComponentInterfaceList* list, const char* type = nullptr, const char* name = nullptr,
                         const SimComponent* owner = nullptr, bool notOwner = false) const;

   U32 size() const { return mInterfaceList.size(); }

private:
   struct Entry
   {
      ComponentInterface* cinterface;
      StringTableEntry type;
      StringTableEntry name;
      // The component that provides the interface. An interface lives with its provider, so
      // the entry is passed over once the provider is deleted.
      SimObjectPtr<SimObject> owner;
      bool owned; // made with an owner
   };
   // Entries stay where they were made: a SimObjectPtr must not move.
   Vector<Entry*> mInterfaceList;
};
