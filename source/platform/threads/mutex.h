// The recursive mutex with its virtual interface, and MutexHandle, the scoped lock that
// releases what it took on every exit path.
#pragma once

struct PlatformMutexData;

// A recursive lock owned by a thread: the owner may lock again, and every successful lock
// needs one unlock on the same thread.
class Mutex
{
public:
   Mutex();
   // Destroys the kernel mutex and frees its holder.
   virtual ~Mutex();
   // block true waits without time-out, false only tests. True when the calling thread now
   // owns the mutex; false when it does not, or when the mutex has no kernel object.
   virtual bool lock(bool block = true);
   // Releases one level of the calling thread's ownership; nothing when it owns none.
   virtual void unlock();

   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;

private:
   PlatformMutexData* mData;
};

// Allocates and constructs a mutex; the caller deletes it through its virtual destructor.
Mutex* createMutex();

// Holds at most one locked Mutex and unlocks it when the handle goes out of scope.
class MutexHandle
{
public:
   MutexHandle() : mMutex(nullptr) {}
   ~MutexHandle() { unlock(); }

   // Locks the mutex with the block flag and, only when that succeeded, remembers it. A handle
   // that still holds a mutex releases it first, so no lock is ever left behind forgotten.
   // Inline, as the object model takes such locks on every change.
   bool lock(Mutex* mutex, bool block = true)
   {
      unlock();
      if (!mutex || !mutex->lock(block))
         return false;
      mMutex = mutex;
      return true;
   }
   // Unlocks and forgets the remembered mutex; nothing when the handle holds none.
   void unlock()
   {
      if (!mMutex)
         return;
      mMutex->unlock();
      mMutex = nullptr;
   }

   MutexHandle(const MutexHandle&) = delete;
   MutexHandle& operator=(const MutexHandle&) = delete;

private:
   Mutex* mMutex;
};
