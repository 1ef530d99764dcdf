// Fuzzes the HTTP response parser with any bytes in any pieces, over frames with small line and
// frame bounds: status line, headers, chunk sizes (overflowing ones included), bodies and
// overlong lines across chunks never crash it, and once the body is done every further byte is
// consumed and ignored.
#include "fuzzSupport.h"
#include "sim/net/httpObject.h"
#include "sim/simBase.h"
#include "sim/simSet.h"
#include "tcpFuzzSupport.h"

using FuzzSupport::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = [] {
      FuzzSupport::startConsole();
      Sim::initDictionaries();
      SimGroup* root = new SimGroup;
      root->setId(RootGroupId);
      root->assignName("RootGroup");
      root->registerObject();
      return true;
   }();
   check(started);
   TcpFuzz::setSmallBounds();
   auto* object = new HTTPObject;
   const char* tag[] = {"2147418178"};
   check(object->processArguments(1, tag));
   check(object->registerObject());
   TcpFuzz::deliver(0x7FFF0042, data, size);
   check(object->getParseState() <= HTTPObject::Done);
   if (object->getParseState() == HTTPObject::Done)
   {
      const U8 rest[] = {'x', '\n', 0};
      check(object->onReceive(rest, sizeof(rest)) == sizeof(rest));
   }
   object->deleteObject();
   return 0;
}
