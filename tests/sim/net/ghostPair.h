// Ghosting between the two network connections of a WiredPair: the server side ghosts to the
// client side, a plain net object is the scope object, and test object classes write four
// numbers by mask bits and record what they wrote.
#pragma once

#include <functional>
#include <vector>

#include "sim/net/connectionPair.h"
#include "sim/net/netGhostReceiver.h"
#include "sim/net/netGhostSender.h"
#include "sim/net/netObject.h"

// Four U32 values, one per mask bit; every write is logged with its mask.
class TestGhostObject : public NetObject
{
public:
   DECLARE_CONSOLE_CLASS(TestGhostObject, NetObject);

   static constexpr U32 ValueCount = 4;

   TestGhostObject() { setNetFlags(Ghostable); }
   // Sets value i and marks its bit.
   void setValue(U32 i, U32 value);

   U32 writeUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void readUpdate(NetConnection* connection, BitStream* stream) override;

   U32 values[ValueCount] = {};
   // The masks of every write, over every object, since the last clear.
   static std::vector<U32>& writes();
};

// The same, scope-always.
class TestGhostAlwaysObject : public TestGhostObject
{
public:
   DECLARE_CONSOLE_CLASS(TestGhostAlwaysObject, TestGhostObject);
   TestGhostAlwaysObject() { setNetFlags(ScopeAlways); }
};

// A scope-always object whose registration needs a file; a ghost of it registers only once
// the file is there.
class FileNeedingObject : public TestGhostObject
{
public:
   DECLARE_CONSOLE_CLASS(FileNeedingObject, TestGhostObject);
   static constexpr const char* NeededFile = "ghostTest/needed.png";
   FileNeedingObject() { setNetFlags(ScopeAlways); }
   bool onAdd() override;
   static bool& fileArrived();
   // Whether the last ghost's registration ran with newly downloaded files.
   static bool& registeredWithNewFiles();
};

// A resource manager for a test that logs missing files, made when none is running; the file
// of FileNeedingObject not there yet.
class MissingFileLog
{
public:
   MissingFileLog();
   ~MissingFileLog();
   MissingFileLog(const MissingFileLog&) = delete;
   MissingFileLog& operator=(const MissingFileLog&) = delete;

private:
   bool mOwnManager;
};

class GhostPair
{
public:
   explicit GhostPair(U32 seed = 1, NetHarness::LossyChannel::Settings settings = {});
   ~GhostPair();

   // Activates ghosting and steps until the ghost-always handshake is done.
   void activate();
   // Collects the dirty list, then steps until everything is acknowledged.
   void sync(U32 maxSteps = 2000);
   // A registered object of the class, in the root group.
   template <class T> T* make()
   {
      T* object = new T;
      object->registerObject();
      Sim::getRootGroup()->addObject(object);
      return object;
   }
   // The client's ghost of a server object, or none.
   NetObject* ghostOf(NetObject* object);
   NetGhostSender& sender() { return *pair.server->getGhostSender(); }
   NetGhostReceiver& receiver() { return *pair.client->getGhostReceiver(); }

   WiredPair pair;
   SimObjectPtr<NetObject> scope;
};

// Has the reader read a packet of empty event sections and a hand-made ghost section.
void readGhostSection(NetConnection* reader, const std::function<void(BitStream&)>& writeSection);
