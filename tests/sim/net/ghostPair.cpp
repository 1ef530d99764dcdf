// The ghosting fixture (see ghostPair.h).
#include "sim/net/ghostPair.h"

#include "core/bitStream.h"
#include "core/resManager.h"

IMPLEMENT_NET_OBJECT_CLASS(TestGhostObject);
IMPLEMENT_NET_OBJECT_CLASS(TestGhostAlwaysObject);
IMPLEMENT_NET_OBJECT_CLASS(FileNeedingObject);

// One log shared by every test object, so tests that count writes depend on it being cleared
// first; the GhostPair constructor does so.
std::vector<U32>& TestGhostObject::writes()
{
   static std::vector<U32> log;
   return log;
}

void TestGhostObject::setValue(U32 i, U32 value)
{
   values[i] = value;
   setMaskBits(1u << i);
}

U32 TestGhostObject::writeUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   // Bits above the four values are dropped: a mask of 0x15 gives 0x15 & 0xF = 5, so values 0 and
   // 2 follow the four-bit mask. readUpdate must read in this same order and width, or the rest of
   // the packet is misread.
   const U32 sent = mask & ((1u << ValueCount) - 1);
   writes().push_back(sent);
   stream->writeInt(S32(sent), S32(ValueCount));
   for (U32 i = 0; i < ValueCount; i++)
      if (sent & (1u << i))
         stream->write(values[i]);
   return 0;
}

void TestGhostObject::readUpdate(NetConnection*, BitStream* stream)
{
   const U32 sent = U32(stream->readInt(S32(ValueCount)));
   for (U32 i = 0; i < ValueCount; i++)
      if (sent & (1u << i))
         stream->read(&values[i]);
}

bool& FileNeedingObject::fileArrived()
{
   static bool arrived = false;
   return arrived;
}

bool& FileNeedingObject::registeredWithNewFiles()
{
   static bool newFiles = false;
   return newFiles;
}

bool FileNeedingObject::onAdd()
{
   if (isGhost())
      registeredWithNewFiles() = NetGhostReceiver::isRegisteringWithNewFiles();
   // Looking the file up logs it as missing while the connection asks for that.
   const bool found = gResourceManager && gResourceManager->find(NeededFile);
   // A server object registers even without the file. A ghost is refused, with Parent::onAdd not
   // run, until the file is found or a test sets fileArrived.
   return (found || !isGhost() || fileArrived()) && Parent::onAdd();
}

MissingFileLog::MissingFileLog()
{
   EngineStart::startConsole();
   // Remembered before creating one, so that the destructor destroys only a manager made here.
   mOwnManager = gResourceManager == nullptr;
   if (mOwnManager)
      ResourceManager::create();
   FileNeedingObject::fileArrived() = false;
}

MissingFileLog::~MissingFileLog()
{
   NetConnection::clearPacketError();
   if (mOwnManager)
      ResourceManager::destroy();
}

GhostPair::GhostPair(U32 seed, NetHarness::LossyChannel::Settings settings) : pair(seed, settings)
{
   TestGhostObject::writes().clear();
   pair.server->setGhostTo(true);
   pair.client->setGhostFrom(true);
   scope = make<NetObject>();
   pair.server->setScopeObject(scope);
}

GhostPair::~GhostPair()
{
   // The pointer is null if a test already deleted the scope object.
   if (scope)
      scope->deleteObject();
}

void GhostPair::activate()
{
   pair.server->activateGhosting();
   sync();
}

void GhostPair::sync(U32 maxSteps)
{
   NetObject::collapseDirtyList();
   // Running out of steps is not reported, so callers must check the outcome themselves.
   pair.settle(maxSteps);
   // Settled events say nothing of ghosts: step until no ghost has updates pending or in
   // flight.
   for (U32 i = 0; i < maxSteps && (sender().getZeroUpdateIndex() || NetGhostSender::getLiveRefCount()); i++)
      pair.step();
}

NetObject* GhostPair::ghostOf(NetObject* object)
{
   // Both ends know a ghost by the same index: the server's index for the object is looked up on
   // the client.
   return pair.client->resolveGhost(pair.server->getGhostIndex(object));
}

void readGhostSection(NetConnection* reader, const std::function<void(BitStream&)>& writeSection)
{
   U8 buffer[256] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeFlag(false);
   stream.writeFlag(false);
   writeSection(stream);
   // Limited to what was written, so the reader cannot run on into the buffer's unused zeros.
   BitStream readBack(buffer, S32(stream.getPosition()));
   NetConnection::clearPacketError();
   reader->readPacket(readBack);
}
