// The join password check and its per-host failure count.
#include "game/net/joinPassword.h"

#include <iterator>
#include <map>

#include "console/console.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"
#include "sim/net/netHost.h"

namespace
{
struct Failures
{
   U32 count = 0;
   U32 lastTime = 0;
};

// Hosts whose failures are remembered at once; past that the stale ones are forgotten.
constexpr U32 MaxTrackedHosts = 1024;

std::map<NetHost::Key, Failures>& failuresByHost()
{
   static std::map<NetHost::Key, Failures> failures;
   return failures;
}

void forgetStaleFailures(U32 now)
{
   std::map<NetHost::Key, Failures>& failures = failuresByHost();
   for (auto entry = failures.begin(); entry != failures.end();)
      entry = now - entry->second.lastTime >= JoinPassword::LockoutMs ? failures.erase(entry) : std::next(entry);
}
} // namespace

bool JoinPassword::constantTimeEqual(const char* a, const char* b)
{
   const U32 lengthA = strLength(a);
   const U32 lengthB = strLength(b);
   U32 difference = lengthA ^ lengthB;
   // Every byte of the longer text is looked at, whatever the first difference.
   const U32 longest = lengthA > lengthB ? lengthA : lengthB;
   for (U32 i = 0; i < longest; i++)
   {
      const U8 x = i < lengthA ? U8(a[i]) : 0;
      const U8 y = i < lengthB ? U8(b[i]) : 0;
      difference |= U32(x ^ y);
   }
   return difference == 0;
}

bool JoinPassword::check(const NetAddress& sender, const char* given)
{
   const char* password = Con::getVariable("$Pref::Server::Password");
   if (!password || !*password)
      return true;
   const U32 now = Platform::getVirtualMilliseconds();
   if (failuresByHost().size() >= MaxTrackedHosts)
      forgetStaleFailures(now);
   const NetHost::Key host = NetHost::keyOf(sender);
   Failures& failures = failuresByHost()[host];
   // Failures older than a lockout are forgotten, and a lockout ends that long after the
   // failure that started it.
   if (now - failures.lastTime >= LockoutMs)
      failures = Failures();
   else if (failures.count >= MaxFailedAttempts)
      return false;
   if (constantTimeEqual(password, given))
   {
      failuresByHost().erase(host);
      return true;
   }
   failures.count++;
   failures.lastTime = now;
   return false;
}

void JoinPassword::reset()
{
   failuresByHost().clear();
}
