/* The world a fuzz target sees in CI's fuzz stage, preloaded into every target there: a
 * monotonic clock that starts at one second and moves a microsecond at each reading, a calendar
 * clock that moves with it from a fixed date, and a random source that gives the same bytes on
 * every run, and folders listed in the order of their names. The engine's throttles, timeouts,
 * handshake keys and connect sequences read the clock and the random source, and what they read
 * decides which code an input reaches; libFuzzer reads its seed corpus in the order the folder
 * lists it, which on most file systems depends on the file system itself. With these fixed, one
 * seed and one corpus give one sequence of inputs on any machine. The wall clock (CLOCK_REALTIME)
 * stays real: libFuzzer times its inputs with it. The clock starts low so that a deadline made
 * from it and waited for on the real monotonic clock lies in the past, never far in the future. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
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

/* A folder's entries, read whole at its first reading and handed out by name. */
struct SortedFolder
{
   DIR* folder;
   struct dirent* entries;
   size_t count;
   size_t next;
   struct SortedFolder* later;
};

static struct SortedFolder* openFolders;
static pthread_mutex_t openFoldersLock = PTHREAD_MUTEX_INITIALIZER;

static int byName(const void* a, const void* b)
{
   return strcmp(((const struct dirent*)a)->d_name, ((const struct dirent*)b)->d_name);
}

static struct SortedFolder* readWhole(DIR* folder)
{
   static struct dirent* (*real)(DIR*);
   if (!real)
      real = (struct dirent * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir");
   struct SortedFolder* sorted = calloc(1, sizeof *sorted);
   if (!sorted)
      return NULL;
   sorted->folder = folder;
   size_t room = 0;
   for (struct dirent* entry; (entry = real(folder));)
   {
      if (sorted->count == room)
      {
         room = room ? room * 2 : 64;
         struct dirent* grown = realloc(sorted->entries, room * sizeof *grown);
         if (!grown)
            break;
         sorted->entries = grown;
      }
      /* Only the bytes of the entry itself: the last one may end its buffer before the
       * structure's full size. */
      struct dirent* copy = &sorted->entries[sorted->count++];
      memcpy(copy, entry, offsetof(struct dirent, d_name) + strlen(entry->d_name) + 1);
   }
   qsort(sorted->entries, sorted->count, sizeof *sorted->entries, byName);
   sorted->later = openFolders;
   openFolders = sorted;
   return sorted;
}

static struct dirent* nextByName(DIR* folder)
{
   pthread_mutex_lock(&openFoldersLock);
   struct SortedFolder* sorted = openFolders;
   while (sorted && sorted->folder != folder)
      sorted = sorted->later;
   if (!sorted)
      sorted = readWhole(folder);
   struct dirent* entry = sorted && sorted->next < sorted->count ? &sorted->entries[sorted->next++] : NULL;
   pthread_mutex_unlock(&openFoldersLock);
   return entry;
}

struct dirent* readdir(DIR* folder)
{
   return nextByName(folder);
}

struct dirent64* readdir64(DIR* folder)
{
   return (struct dirent64*)nextByName(folder);
}

/* Forgets what was read of the folder: a later reading reads it whole again. */
static void forget(DIR* folder)
{
   pthread_mutex_lock(&openFoldersLock);
   for (struct SortedFolder** at = &openFolders; *at; at = &(*at)->later)
      if ((*at)->folder == folder)
      {
         struct SortedFolder* closing = *at;
         *at = closing->later;
         free(closing->entries);
         free(closing);
         break;
      }
   pthread_mutex_unlock(&openFoldersLock);
}

void rewinddir(DIR* folder)
{
   static void (*real)(DIR*);
   if (!real)
      real = (void (*)(DIR*))dlsym(RTLD_NEXT, "rewinddir");
   forget(folder);
   real(folder);
}

int closedir(DIR* folder)
{
   static int (*real)(DIR*);
   if (!real)
      real = (int (*)(DIR*))dlsym(RTLD_NEXT, "closedir");
   forget(folder);
   return real(folder);
}
