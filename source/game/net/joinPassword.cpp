// The join password check and its per-address failure count.
#include "game/net/joinPassword.h"

#include <iterator>
#include <map>
#include <string>

#include "console/console.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

namespace
{
struct Failures
{
   U32 count = 0;
   U32 lastTime = 0;
};

// Addresses whose failures are remembered at once; past that the stale ones are forgotten.
constexpr U32 MaxTrackedAddresses = 1024;

std::map<std::string, Failures>& failuresByAddress()
{
   static std::map<std::string, Failures> failures;
   return failures;
}

void forgetStaleFailures(U32 now)
{
   std::map<std::string, Failures>& failures = failuresByAddress();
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

bool JoinPassword::check(const char* addressText, const char* given)
{
   const char* password = Con::getVariable("$Pref::Server::Password");
   if (!password || !*password)
      return true;
   const U32 now = Platform::getRealMilliseconds();
   if (failuresByAddress().size() >= MaxTrackedAddresses)
      forgetStaleFailures(now);
   Failures& failures = failuresByAddress()[addressText];
   if (failures.count >= MaxFailedAttempts && now - failures.lastTime < LockoutMs)
      return false;
   if (failures.count >= MaxFailedAttempts)
      failures = Failures();
   if (constantTimeEqual(password, given))
   {
      failuresByAddress().erase(addressText);
      return true;
   }
   failures.count++;
   failures.lastTime = now;
   return false;
}

void JoinPassword::reset()
{
   failuresByAddress().clear();
}
