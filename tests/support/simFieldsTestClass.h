// A SimObject class of the field tests: a plain field, an array field, a validated field, a
// protected field and a file name, recording every static field change.
#pragma once

#include <string>
#include <vector>

#include "sim/simObject.h"

class SimFieldsTestObject : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(SimFieldsTestObject, SimObject);

   S32 count = 3;
   S32 numbers[4] = {};
   S32 limited = 0;
   StringTableEntry guarded = nullptr;
   StringTableEntry file = nullptr;

   // "name=value" of every onStaticModified.
   static std::vector<std::string> modified;

   static void declareFields();
   void onStaticModified(const char* slotName, const char* newValue) override;
};
