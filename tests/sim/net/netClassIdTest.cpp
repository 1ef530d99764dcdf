// Network class ids on a bit stream: the registry's width for the group and type, and unknown
// ids and failed reads given as -1.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "console/consoleObject.h"
#include "core/bitStream.h"
#include "sim/net/netClassId.h"
#include "support/engineStart.h"

namespace
{
// Three network event classes for the class-id tests.
class NetClassIdTestEventA : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(NetClassIdTestEventA, ConsoleObject);
};
class NetClassIdTestEventB : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(NetClassIdTestEventB, ConsoleObject);
};
class NetClassIdTestEventC : public ConsoleObject
{
public:
   DECLARE_CONSOLE_CLASS(NetClassIdTestEventC, ConsoleObject);
};
IMPLEMENT_NET_EVENT_CLASS(NetClassIdTestEventA);
IMPLEMENT_NET_EVENT_CLASS(NetClassIdTestEventB);
IMPLEMENT_NET_EVENT_CLASS(NetClassIdTestEventC);
} // namespace

TEST(NetClassIdDeathTest, ClassIdsUseTheRegistryWidthAndRefuseUnknownIds)
{
   // The registry is set up in a child process of its own, leaving this one untouched.
   EXPECT_EXIT(
      {
         EngineStart::startConsole();
         AbstractClassRep::initialize();
         const U32 group = AbstractClassRep::NetClassGroupGame;
         const U32 type = AbstractClassRep::NetClassTypeEvent;
         const U32 count = AbstractClassRep::getNetClassCount(group, type);
         const U32 bits = AbstractClassRep::getNetClassBitSize(group, type);
         U8 bytes[16] = {};
         BitStream stream(bytes, sizeof(bytes));
         writeClassId(stream, count - 1, type, group);
         writeClassId(stream, count, type, group);
         const bool width = stream.getCurPos() == S32(2 * bits);
         stream.setPosition(0);
         const bool known = readClassId(stream, type, group) == S32(count - 1);
         const bool unknown = readClassId(stream, type, group) == -1;
         // Past the end the read fails and gives -1.
         BitStream empty(bytes, 0);
         const bool failed = readClassId(empty, type, group) == -1;
         std::fprintf(stderr, "count=%u bits=%u width=%d known=%d unknown=%d failed=%d\n", count, bits, width,
                      known, unknown, failed);
         std::_Exit(count >= 3 && width && known && unknown && failed ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}
