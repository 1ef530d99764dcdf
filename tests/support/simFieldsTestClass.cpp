// The SimObject class of the field tests (see simFieldsTestClass.h).
#include "support/simFieldsTestClass.h"

namespace
{
// Keeps a value at 10 or below.
class CeilingValidator : public TypeValidator
{
public:
   // Works in place on the stored number: 25 becomes 10, while 10 and -3 stay as they are. The
   // cast takes the address as an S32, so the validator fits TypeS32 fields only.
   void validateType(ConsoleObject*, void* typePtr) override
   {
      S32* value = static_cast<S32*>(typePtr);
      if (*value > 10)
         *value = 10;
   }
};

bool refuseNegative(ConsoleObject*, const char* data)
{
   // Looks at the first character alone: "-5" is refused, while "5", " -5" and an empty text pass.
   return data[0] != '-';
}
} // namespace

IMPLEMENT_CONSOLE_CLASS(SimFieldsTestObject);

std::vector<std::string> SimFieldsTestObject::modified;

void SimFieldsTestObject::declareFields()
{
   Parent::declareFields();
   addGroup("Test Fields");
   addField("count", TypeS32, FieldOffset(count, SimFieldsTestObject));
   // The count must match the length of the numbers array, as it bounds the elements a script can
   // reach.
   addField("numbers", TypeS32, FieldOffset(numbers, SimFieldsTestObject), 4);
   endGroup("Test Fields");
   addFieldV("limited", TypeS32, FieldOffset(limited, SimFieldsTestObject), new CeilingValidator);
   addProtectedField("guarded", TypeString, FieldOffset(guarded, SimFieldsTestObject), refuseNegative,
                     defaultProtectedGetFn);
   addField("file", TypeFilename, FieldOffset(file, SimFieldsTestObject));
}

void SimFieldsTestObject::onStaticModified(const char* slotName, const char* newValue)
{
   // The list is shared by all objects of the class and only grows here, so a test has to clear it
   // before it counts changes.
   modified.push_back(std::string(slotName) + "=" + newValue);
}
