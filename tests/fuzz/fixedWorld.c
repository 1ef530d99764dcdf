/* The world a fuzz target sees in CI's fuzz stage, preloaded into every target there: a
 * monotonic clock that starts at one second and moves a microsecond at each reading, a calendar
 * clock that moves with it from a fixed date, and a random source that gives the same bytes on
 * every run. The engine's throttles, timeouts, handshake keys and connect sequences read these,
 * and what they read decides which code an input reaches; with them fixed, one seed and one
 * corpus give one sequence of inputs. The wall clock (CLOCK_REALTIME) stays real: libFuzzer times
 * its inputs with it. The clock starts low so that a deadline made from it and waited for on the
 * real monotonic clock lies in the past, never far in the future. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>

static uint64_t elapsedNanoseconds;

static uint64_t nextReading(void)
{
   return 1000000000ull + __atomic_add_fetch(&elapsedNanoseconds, 1000, __ATOMIC_RELAXED);
}

int clock_gettime(clockid_t clock, struct timespec* now)
{
   if (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE || clock == CLOCK_PROCESS_CPUTIME_ID ||
       clock == CLOCK_THREAD_CPUTIME_ID)
   {
      static int (*real)(clockid_t, struct timespec*);
      if (!real)
         real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
      return real(clock, now);
   }
   const uint64_t reading = nextReading();
   now->tv_sec = (time_t)(reading / 1000000000ull);
   now->tv_nsec = (long)(reading % 1000000000ull);
   return 0;
}

time_t time(time_t* now)
{
   /* 2026-01-01 00:00 UTC, moving with the monotonic clock. */
   const time_t calendar = 1767225600 + (time_t)(__atomic_load_n(&elapsedNanoseconds, __ATOMIC_RELAXED) / 1000000000ull);
   if (now)
      *now = calendar;
   return calendar;
}

ssize_t getrandom(void* buffer, size_t length, unsigned int flags)
{
   static uint64_t state = 88172645463325252ull;
   unsigned char* bytes = (unsigned char*)buffer;
   (void)flags;
   for (size_t i = 0; i < length; i++)
   {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      bytes[i] = (unsigned char)state;
   }
   return (ssize_t)length;
}
