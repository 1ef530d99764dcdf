// NetObject: an object whose state is copied to the other side of connections as a ghost. It
// marks the parts of its state that changed with mask bits; one collection per frame (the dirty
// list) fans the bits out to every connection that ghosts the object. Subclasses write and read
// their state by those bits and say how urgent an update is.
#pragma once

#include <type_traits>
#include <typeinfo>

#include "sim/simObject.h"

class BitStream;
class NetConnection;
class NetObject;

// What a connection's scope object sees; nothing fills it from a camera yet.
struct CameraScopeQuery
{
   NetObject* camera = nullptr;
   F32 pos[3] = {0, 0, 0};
   F32 orientation[3] = {0, 1, 0};
   F32 fov = 0.785375f;
   F32 sinFov = 0.7071f;
   F32 cosFov = 0.7071f;
   F32 visibleDistance = 1.0f;
};

class NetObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(NetObject, SimObject);

   enum NetFlags : U32
   {
      IsGhost = 2,          // a copy made on the receiving side
      ScopeAlways = 0x40,   // in scope on every connection, sent before normal ghosting starts
      ScopeLocal = 0x80,    // ghosted only to the local client of a local pair
      Ghostable = 0x100,    // may be ghosted at all
   };

   NetObject();
   ~NetObject() override;

   // A scope-always object joins the ghost-always set once it is registered.
   bool onAdd() override;
   // Every ghost record of the object, on every connection, is detached (its ghost killed).
   void onRemove() override;

   // How urgent an update is: the packets it waited, tenths.
   virtual F32 updatePriority(CameraScopeQuery* query, U32 updateMask, U32 updateSkips);
   // The priority of NetObject's own updatePriority.
   static F32 defaultUpdatePriority(U32 updateSkips) { return F32(updateSkips) * 0.1f; }
   // Whether the object is known to have NetObject's own updatePriority: its class is one
   // registered as a network object (IMPLEMENT_NET_OBJECT_CLASS) that declares no priority of
   // its own, and the object is of that very class (a subclass made without registering may
   // have one). The ghost records of such objects work their priorities out without a call.
   static bool hasDefaultPriority(const NetObject* object);
   // Run by IMPLEMENT_NET_OBJECT_CLASS: notes the class when neither it nor a class between it
   // and NetObject declares an updatePriority of its own.
   template <class T> static bool noteClassPriority()
   {
      if constexpr (std::is_same_v<decltype(&T::updatePriority), decltype(&NetObject::updatePriority)>)
         noteDefaultPriority(typeid(T));
      return true;
   }
   // Writes the state bits of mask; returns the bits it left unwritten.
   virtual U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream);
   // Reads what writeUpdate wrote.
   virtual void readUpdate(NetConnection* connection, BitStream* stream);
   // Puts in scope on the connection every ghostable object that is not scope-always.
   virtual void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query);

   // Marks state bits changed; the next collection hands them to every ghost of the object.
   void setMaskBits(U32 bits);
   // Takes the changed bits of every object on the dirty list to its ghost records.
   static void collapseDirtyList();

   // Makes a ghostable object (not a ghost) scope-always: it joins "GhostAlwaysSet" and comes
   // into scope on every client connection that ghosts.
   void setScopeAlways();

   U32 getNetFlags() const { return mNetFlags; }
   void setNetFlags(U32 bits)
   {
      mNetFlags |= bits;
      smNetFlagChanges++;
   }
   void clearNetFlags(U32 bits)
   {
      mNetFlags &= ~bits;
      smNetFlagChanges++;
   }
   bool isGhost() const { return (mNetFlags & IsGhost) != 0; }
   bool isScopeAlways() const { return (mNetFlags & ScopeAlways) != 0; }
   bool isScopeLocal() const { return (mNetFlags & ScopeLocal) != 0; }
   bool isGhostable() const { return (mNetFlags & Ghostable) != 0; }
   U32 getDirtyMask() const { return mDirtyMask; }
   S32 getNetIndex() const { return mNetIndex; }
   void setNetIndex(S32 index) { mNetIndex = index; }
   NetObject* getServerObject() const { return mServerObject; }
   void setServerObject(NetObject* object) { mServerObject = object; }

private:
   // The ghost records keep the object's place in every connection's table of records.
   friend class NetGhostSender;
   static constexpr U32 NoGhostSlot = 0xFFFFFFFF;

   void unlinkDirty();
   static void noteDefaultPriority(const std::type_info& type);

   U32 mDirtyMask = 0;
   NetObject* mPrevDirtyList = nullptr;
   NetObject* mNextDirtyList = nullptr;
   SimObjectPtr<NetObject> mServerObject;
   U32 mNetFlags = 0;
   S32 mNetIndex = -1;
   // The object's index in every connection's table of records while a connection has a
   // record of it, and the count of those connections.
   U32 mGhostSlot = NoGhostSlot;
   U32 mGhostRecordCount = 0;

   static NetObject* smDirtyList;
   // A count of the changes to any net object's flags: the default scope query keeps the net
   // objects it found while neither this count nor the sets change.
   static U32 smNetFlagChanges;
};
