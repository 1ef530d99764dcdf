// GameInterface: the two event queues swapped under one mutex, dispatch by record type, and
// the program's run.
#include "platform/gameInterface.h"

#include <cstring>

#include "core/memory.h"
#include "platform/log.h"
#include "platform/platformAssert.h"
#include "platform/threads/mutex.h"

GameInterface* Game = nullptr;

namespace
{
// Guards only the current-queue pointer, the appends to the current queue and the journal
// writes, so posting never waits for dispatch. Created by the first game object and kept for
// the rest of the run.
Mutex* gEventQueueMutex = nullptr;
} // namespace

Mutex* GameInterface::eventQueueMutex()
{
   return gEventQueueMutex;
}

GameInterface::GameInterface() : mJournalMode(JournalOff), mRunning(true), mJournalBreak(false)
{
   mCurEventQueue = &mEventQueue1;
   if (!gEventQueueMutex)
      gEventQueueMutex = new Mutex();
   Game = this;
}

GameInterface::~GameInterface()
{
   // Records still queued were never dispatched.
   for (Vector<Event*>* queue : {&mEventQueue1, &mEventQueue2})
      for (Event* event : *queue)
         Memory::free(event);
   if (Game == this)
      Game = nullptr;
}

void GameInterface::postEvent(const Event& event)
{
   if (!isValidEventSize(event.type, event.size))
   {
      Log::errorf("GameInterface::postEvent - refused a record of type %u and size %u.", U32(event.type),
                  U32(event.size));
      return;
   }
   if (getJournalMode() == JournalPlay && event.type != QuitEventType)
      return;

   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   Event* copy = static_cast<Event*>(Memory::alloc(event.size));
   std::memcpy(copy, &event, event.size);
   mCurEventQueue->push_back(copy);
}

void GameInterface::processEvents()
{
   Vector<Event*>* queue;
   {
      MutexHandle lock;
      lock.lock(gEventQueueMutex);
      queue = mCurEventQueue;
      mCurEventQueue = queue == &mEventQueue1 ? &mEventQueue2 : &mEventQueue1;
   }
   GameInterface* game = Game ? Game : this;
   for (U32 i = 0; i < queue->size(); i++)
   {
      Event* event = (*queue)[i];
      // A record is journalled as it is processed, not as it is posted: the results of the
      // journalled calls its processing makes follow it in the journal, where playback, which
      // processes one record at a time, reads them. (Posted records can queue up behind it.)
      if (getJournalMode() == JournalSave)
         journalWriteBlock(event->size, event);
      game->processEvent(event);
      Memory::free(event);
   }
   queue->setSize(0);
}

bool GameInterface::isQuitWaiting()
{
   MutexHandle lock;
   lock.lock(gEventQueueMutex);
   for (const Event* event : *mCurEventQueue)
      if (event->type == QuitEventType)
         return true;
   return false;
}

S32 GameInterface::main(S32 argc, const char** argv)
{
   if (!mainInit(argc, argv))
      return 1;
   while (isRunning())
      mainLoop();
   mainShutdown();
   return 0;
}

void GameInterface::processEvent(const Event* event)
{
   if (!isRunning() || PlatformAssert::processingAssert())
      return;
   switch (event->type)
   {
   case InputEventType:
      processInputEvent(reinterpret_cast<const InputEvent*>(event));
      break;
   case MouseMoveEventType:
      processMouseMoveEvent(reinterpret_cast<const MouseMoveEvent*>(event));
      break;
   case PacketReceiveEventType:
      processPacketReceiveEvent(reinterpret_cast<const PacketReceiveEvent*>(event));
      break;
   case TimeEventType:
      processTimeEvent(reinterpret_cast<const TimeEvent*>(event));
      break;
   case QuitEventType:
      processQuitEvent();
      break;
   case ConsoleEventType:
      processConsoleEvent(reinterpret_cast<const ConsoleEvent*>(event));
      break;
   case ConnectedReceiveEventType:
      processConnectedReceiveEvent(reinterpret_cast<const ConnectedReceiveEvent*>(event));
      break;
   case ConnectedAcceptEventType:
      processConnectedAcceptEvent(reinterpret_cast<const ConnectedAcceptEvent*>(event));
      break;
   case ConnectedNotifyEventType:
      processConnectedNotifyEvent(reinterpret_cast<const ConnectedNotifyEvent*>(event));
      break;
   default:
      break;
   }
}
