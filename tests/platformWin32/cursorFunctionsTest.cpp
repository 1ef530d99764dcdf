// The pointer-shape stack's script functions: their names, result types, argument counts and
// usage texts.
#include <gtest/gtest.h>

#include "console/library/bindings/bindingsTestSupport.h"

using namespace BindingsTest;

// Looks each function up by name in the global entries and compares what was registered. The
// argument counts include the function's own name, so 2, 2 means exactly one argument and 1, 1
// means none.
TEST(CursorFunctions, AreRegisteredWithTheirUsage)
{
   struct Case
   {
      Registration registration;
      const char* usage;
   };
   const Case cases[] = {
      {{"inputPushCursor", Namespace::Entry::VoidCallbackType, 2, 2},
       "(cursorShapeName) Set's the current cursor to one specified: Arrow, Wait, Plus, ResizeVert, ResizeHorz, "
       "ResizeAll, ibeam, ResizeNESW, ResizeNWSE, Hand or Help.\n@return No return value."},
      {{"inputPopCursor", Namespace::Entry::VoidCallbackType, 1, 1},
       "() Pops the current cursor shape from manager stack\n@return No return value."},
   };
   for (const Case& c : cases)
   {
      const Namespace::Entry* entry = globalEntry(c.registration.name);
      // Stops the test when the name is missing, since the checks below read through the pointer.
      ASSERT_NE(entry, nullptr) << c.registration.name;
      EXPECT_EQ(entry->mType, c.registration.type) << c.registration.name;
      EXPECT_EQ(entry->mMinArgs, c.registration.minArgs) << c.registration.name;
      EXPECT_EQ(entry->mMaxArgs, c.registration.maxArgs) << c.registration.name;
      // The help text is compared character for character, so a change of wording has to be made
      // here too.
      EXPECT_STREQ(entry->mUsage, c.usage) << c.registration.name;
   }
}
