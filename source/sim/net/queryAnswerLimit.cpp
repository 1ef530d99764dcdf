// The token buckets of query answers, per host and in all, on the virtual clock.
#include "sim/net/queryAnswerLimit.h"

#include <iterator>
#include <map>

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/platformTime.h"
#include "sim/net/netHost.h"

namespace
{
S32 gPerSecond = QueryAnswerLimit::DefaultPerSecond;
S32 gPerSecondPerAddress = QueryAnswerLimit::DefaultPerSecondPerAddress;

constexpr U64 MilliTokensPerAnswer = 1000;

// Tokens in thousandths, so that a rate in answers per second fills it by the rate in each
// millisecond; it holds at most one second's worth.
struct TokenBucket
{
   U64 milliTokens;
   U32 lastTime;

   static TokenBucket full(U32 rate, U32 now) { return {U64(rate) * MilliTokensPerAnswer, now}; }
   void refill(U32 rate, U32 now)
   {
      const U64 capacity = U64(rate) * MilliTokensPerAnswer;
      const U64 filled = milliTokens + U64(now - lastTime) * rate;
      milliTokens = filled < capacity ? filled : capacity;
      lastTime = now;
   }
   // A bucket left alone for a second is full again, the same as a new one.
   bool isFullAgain(U32 now) const { return now - lastTime >= 1000; }
   bool hasAnswer() const { return milliTokens >= MilliTokensPerAnswer; }
};

struct Buckets
{
   bool started = false;
   TokenBucket total = {};
   std::map<NetHost::Key, TokenBucket> hosts;
};

Buckets& buckets()
{
   static Buckets state;
   return state;
}

U32 rateOf(S32 preference)
{
   return preference < 1 ? 1 : U32(preference);
}

void forgetFullBuckets(U32 now)
{
   std::map<NetHost::Key, TokenBucket>& hosts = buckets().hosts;
   for (auto entry = hosts.begin(); entry != hosts.end();)
      entry = entry->second.isFullAgain(now) ? hosts.erase(entry) : std::next(entry);
}
} // namespace

void QueryAnswerLimit::consoleInit()
{
   Con::addVariable("pref::Net::MaxQueryAnswersPerSecond", TypeS32, &gPerSecond);
   Con::addVariable("pref::Net::MaxQueryAnswersPerSecondPerAddress", TypeS32, &gPerSecondPerAddress);
}

bool QueryAnswerLimit::take(const NetAddress& address)
{
   const U32 now = Platform::getVirtualMilliseconds();
   const U32 totalRate = rateOf(gPerSecond);
   const U32 hostRate = rateOf(gPerSecondPerAddress);
   Buckets& state = buckets();
   if (!state.started)
   {
      state.total = TokenBucket::full(totalRate, now);
      state.started = true;
   }
   state.total.refill(totalRate, now);
   if (!state.total.hasAnswer())
      return false;

   const NetHost::Key host = NetHost::keyOf(address);
   auto found = state.hosts.find(host);
   if (found == state.hosts.end())
   {
      if (state.hosts.size() >= MaxTrackedHosts)
         forgetFullBuckets(now);
      // So many hosts asking within one second are more than the total lets through anyway.
      if (state.hosts.size() >= MaxTrackedHosts)
         return false;
      found = state.hosts.emplace(host, TokenBucket::full(hostRate, now)).first;
   }
   TokenBucket& hostBucket = found->second;
   hostBucket.refill(hostRate, now);
   if (!hostBucket.hasAnswer())
      return false;
   hostBucket.milliTokens -= MilliTokensPerAnswer;
   state.total.milliTokens -= MilliTokensPerAnswer;
   return true;
}

void QueryAnswerLimit::reset()
{
   buckets() = Buckets();
}
