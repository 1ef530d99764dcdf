// The built-in test "Types/Vector": heavy appending and erasing at the front of a Vector.
#include "core/vector.h"
#include "unit/memoryTester.h"
#include "unit/test.h"

CreateUnitTest(TestVectorAllocate, "Types/Vector")
{
   void run() override
   {
      UnitTesting::MemoryTester memory;
      memory.mark();
      {
         Vector<S32> values;
         for (S32 i = 0; i < 1000; i++)
            values.push_back(10000 + i);
         for (S32 i = 0; i < 500; i++)
            values.erase(U32(0));
         values.resize(values.size());
         test(values.size() == 500, "Vector was unexpectedly short!");
      }
      test(memory.check(), "Vector allocation test leaked memory!");
   }
};
