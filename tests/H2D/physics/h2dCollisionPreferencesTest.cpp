// The collision preferences are script variables bound to the storage contacts read: their
// defaults, and a script assignment seen by the storage and back.
#include <string>

#include <gtest/gtest.h>

#include "H2D/physics/h2dCollisionPreferences.h"
#include "console/console.h"
#include "support/objectModel.h"

namespace
{
// Each row pairs a script variable with a function that reads its C++ storage as text, and one
// test assigns through script and through the console API, comparing both sides after each step.
// The assigned text must differ from the default, or a broken binding could pass.
struct BoundPreference
{
   const char* variable;
   const char* defaultText;
   const char* assigned;
   // The storage as text.
   std::string (*stored)();
};

const BoundPreference Preferences[] = {
   {"$pref::H2D::dualCollisionCallbacks", "1", "0",
    [] { return std::to_string(h2dCollisionPreferences::dualCollisionCallbacks); }},
   {"$pref::H2D::contactHistorySolvedOnly", "1", "0",
    [] { return std::to_string(h2dCollisionPreferences::contactHistorySolvedOnly); }},
   {"$pref::H2D::contactHistoryMax", "1", "7", [] { return std::to_string(h2dCollisionPreferences::contactHistoryMax); }},
};

TEST(CollisionPreferences, ScriptVariablesAreBoundToTheStorageContactsRead)
{
   ObjectModel::start();
   for (const BoundPreference& preference : Preferences)
   {
      SCOPED_TRACE(preference.variable);
      // Compared with the current value, not the default, since another test in the same process
      // may have changed it.
      const std::string previous = Con::getVariable(preference.variable);
      EXPECT_EQ(preference.stored(), previous) << "the variable reads the storage";
      Con::evaluatef("%s = %s;", preference.variable, preference.assigned);
      EXPECT_EQ(preference.stored(), preference.assigned);
      EXPECT_STREQ(Con::getVariable(preference.variable), preference.assigned);
      // Checks the console API route and leaves the default for later tests.
      Con::setVariable(preference.variable, preference.defaultText);
      EXPECT_EQ(preference.stored(), preference.defaultText);
   }
}
} // namespace
