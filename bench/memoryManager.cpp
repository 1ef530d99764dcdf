// The memory manager (Memory::alloc, free and realloc) against the C library's malloc, free and
// realloc on the same engine-like trace: mostly small blocks from 16 bytes up to 64 KB, freed
// in random order and resized as growable arrays are, on 1, 4 and 8 threads (each thread
// replaying the trace on its own blocks, the two sides in turn within each iteration); handed over from one thread that allocates to
// another that frees them; and one buffer grown by realloc in 1 MB steps to 64 MB, with the
// most memory the process held for it (rss_MB, the buffer itself being 64 MB).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/memory.h"
#include "platform/types.h"

namespace
{
enum class OpKind : U8
{
   Alloc,
   Free,
   Realloc,
};

struct Op
{
   OpKind kind;
   U32 slot;
   U32 size;
};

constexpr U32 SlotCount = 4096;
constexpr U32 OpCount = 200000;

U32 engineLikeSize(std::mt19937& random)
{
   const U32 pick = random() % 100;
   if (pick < 50)
      return 16 + random() % 49;
   if (pick < 75)
      return 65 + random() % 192;
   if (pick < 90)
      return 257 + random() % 1792;
   if (pick < 98)
      return 2049 + random() % 14336;
   return 16385 + random() % 49152;
}

// Allocations fill empty slots; a live slot is freed or resized (grown by half, as growing
// arrays do, or cut back), so the live set settles around half the slots.
std::vector<Op> makeTrace()
{
   std::mt19937 random(1234);
   std::vector<Op> trace;
   std::vector<U32> sizes(SlotCount, 0);
   trace.reserve(OpCount);
   while (trace.size() < OpCount)
   {
      const U32 slot = random() % SlotCount;
      if (sizes[slot] == 0)
      {
         sizes[slot] = engineLikeSize(random);
         trace.push_back({OpKind::Alloc, slot, sizes[slot]});
      }
      else if (random() % 10 < 4)
      {
         const U32 grown = sizes[slot] + sizes[slot] / 2;
         sizes[slot] = (random() % 3 && grown <= 65536) ? grown : 16 + random() % sizes[slot];
         trace.push_back({OpKind::Realloc, slot, sizes[slot]});
      }
      else
      {
         sizes[slot] = 0;
         trace.push_back({OpKind::Free, slot, 0});
      }
   }
   return trace;
}

const std::vector<Op>& trace()
{
   static const std::vector<Op> ops = makeTrace();
   return ops;
}

struct EngineAllocator
{
   static void* alloc(std::size_t n) { return Memory::alloc(n); }
   static void free(void* p) { Memory::free(p); }
   static void* realloc(void* p, std::size_t n) { return Memory::realloc(p, n); }
};

struct GlibcAllocator
{
   static void* alloc(std::size_t n) { return std::malloc(n); }
   static void free(void* p) { std::free(p); }
   static void* realloc(void* p, std::size_t n) { return std::realloc(p, n); }
};

// One replay of the trace on the calling thread's own slots, every block freed at its end.
template <class Allocator>
void replayTrace(const std::vector<Op>& ops, std::vector<char*>& slots)
{
   for (const Op& op : ops)
   {
      char*& slot = slots[op.slot];
      switch (op.kind)
      {
      case OpKind::Alloc:
         slot = static_cast<char*>(Allocator::alloc(op.size));
         slot[0] = 1;
         break;
      case OpKind::Realloc:
         slot = static_cast<char*>(Allocator::realloc(slot, op.size));
         slot[op.size - 1] = 1;
         break;
      case OpKind::Free:
         Allocator::free(slot);
         slot = nullptr;
         break;
      }
      benchmark::DoNotOptimize(slot);
   }
   for (char*& slot : slots)
   {
      Allocator::free(slot);
      slot = nullptr;
   }
}

// Holds the threads of one benchmark run together: no thread leaves wait until all of them have
// arrived.
class PhaseBarrier
{
public:
   void wait(int parties)
   {
      std::unique_lock<std::mutex> lock(mMutex);
      const U64 generation = mGeneration;
      if (++mArrived == parties)
      {
         mArrived = 0;
         mGeneration++;
         mAllArrived.notify_all();
      }
      else
         mAllArrived.wait(lock, [&] { return mGeneration != generation; });
   }

private:
   std::mutex mMutex;
   std::condition_variable mAllArrived;
   int mArrived = 0;
   U64 mGeneration = 0;
};

// Each iteration replays the trace once with each allocator on every thread, the two sides
// apart (every thread ends one side before any starts the other) and taking turns at going
// first, so that both meet the same machine: its speed drifts by a third from one minute to the
// next, which two sides timed one after the other, each over its own half second, carried into
// their ratio. A side's time runs from the moment every thread has arrived to the moment the
// last one is done (thread 0's clock); engine_ms and glibc_ms are a replay's mean time on each
// side, engine_per_glibc their ratio.
void BM_TraceEngineBesideGlibc(benchmark::State& state)
{
   static PhaseBarrier barrier;
   using Clock = std::chrono::steady_clock;
   const int threads = state.threads();
   const std::vector<Op>& ops = trace();
   std::vector<char*> slots(SlotCount, nullptr);
   Clock::duration spent[2] = {};
   U64 round = 0;
   for (auto _ : state)
   {
      for (U64 turn = 0; turn < 2; turn++)
      {
         const U64 side = (round + turn) % 2; // 0 the engine, 1 the C library
         barrier.wait(threads);
         const Clock::time_point start = Clock::now();
         if (side == 0)
            replayTrace<EngineAllocator>(ops, slots);
         else
            replayTrace<GlibcAllocator>(ops, slots);
         barrier.wait(threads);
         spent[side] += Clock::now() - start;
      }
      round++;
   }
   if (state.thread_index() == 0)
   {
      const auto meanMs = [&](Clock::duration total) {
         return std::chrono::duration<F64, std::milli>(total).count() / F64(state.iterations());
      };
      state.counters["engine_ms"] = meanMs(spent[0]);
      state.counters["glibc_ms"] = meanMs(spent[1]);
      state.counters["engine_per_glibc"] = meanMs(spent[0]) / meanMs(spent[1]);
   }
}

// Blocks of the trace's sizes pass from thread 0, which allocates them, to thread 1, which
// frees them, through a ring of slots whose indices hand each block over.
class HandOverRing
{
public:
   static constexpr U32 Slots = 1024;

   void push(char* p)
   {
      const U64 tail = mTail.load(std::memory_order_relaxed);
      while (tail - mHead.load(std::memory_order_acquire) == Slots)
         std::this_thread::yield();
      mSlots[tail % Slots] = p;
      mTail.store(tail + 1, std::memory_order_release);
   }

   char* pop()
   {
      const U64 head = mHead.load(std::memory_order_relaxed);
      while (mTail.load(std::memory_order_acquire) == head)
         std::this_thread::yield();
      char* p = mSlots[head % Slots];
      mHead.store(head + 1, std::memory_order_release);
      return p;
   }

private:
   char* mSlots[Slots] = {};
   alignas(64) std::atomic<U64> mHead{0};
   alignas(64) std::atomic<U64> mTail{0};
};

const std::vector<U32>& handOverSizes()
{
   static const std::vector<U32> sizes = [] {
      std::mt19937 random(4321);
      std::vector<U32> list(50000);
      for (U32& size : list)
         size = engineLikeSize(random);
      return list;
   }();
   return sizes;
}

template <class Allocator>
void handOver(benchmark::State& state)
{
   static HandOverRing ring;
   const std::vector<U32>& sizes = handOverSizes();
   for (auto _ : state)
   {
      if (state.thread_index() == 0)
         for (U32 size : sizes)
         {
            char* p = static_cast<char*>(Allocator::alloc(size));
            p[0] = 1;
            ring.push(p);
         }
      else
         for (std::size_t i = 0; i < sizes.size(); i++)
            Allocator::free(ring.pop());
   }
   state.SetItemsProcessed(state.iterations() * sizes.size());
}

void BM_EngineAllocatorHandOver(benchmark::State& state)
{
   handOver<EngineAllocator>(state);
}

void BM_GlibcMallocHandOver(benchmark::State& state)
{
   handOver<GlibcAllocator>(state);
}

// The process's resident memory in MB.
F64 residentMegabytes()
{
   long pages = 0;
   long resident = 0;
   if (FILE* statm = std::fopen("/proc/self/statm", "r"))
   {
      if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
         resident = 0;
      std::fclose(statm);
   }
   return F64(resident) * F64(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

template <class Allocator>
void growLargeBuffer(benchmark::State& state)
{
   constexpr std::size_t Step = 1024 * 1024;
   constexpr std::size_t Final = 64 * Step;
   const F64 before = residentMegabytes();
   F64 grownBy = 0;
   for (auto _ : state)
   {
      char* p = static_cast<char*>(Allocator::alloc(Step));
      for (std::size_t size = Step; size <= Final; size += Step)
      {
         p = static_cast<char*>(Allocator::realloc(p, size));
         for (std::size_t i = size - Step; i < size; i += 4096)
            p[i] = 1;
      }
      benchmark::DoNotOptimize(p);
      grownBy = std::max(grownBy, residentMegabytes() - before);
      Allocator::free(p);
   }
   state.counters["rss_MB"] = grownBy;
}

void BM_EngineAllocatorGrowLargeBuffer(benchmark::State& state)
{
   growLargeBuffer<EngineAllocator>(state);
}

void BM_GlibcMallocGrowLargeBuffer(benchmark::State& state)
{
   growLargeBuffer<GlibcAllocator>(state);
}
} // namespace

BENCHMARK(BM_TraceEngineBesideGlibc)->Threads(1)->Threads(4)->Threads(8)->MinWarmUpTime(0.1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAllocatorHandOver)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMallocHandOver)->Threads(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineAllocatorGrowLargeBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlibcMallocGrowLargeBuffer)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
