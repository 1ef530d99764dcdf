// CD audio's script functions in their command group, and the play-finished hook the bindings
// install at start-up, which tells scripts through RedBookCallback("PlayFinished").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/library/bindings/bindingsTestSupport.h"
#include "platform/platformRedBook.h"

using namespace BindingsTest;

// Checks the CD audio functions as the console has registered them, then sends notices through
// RedBook::handleCallback and reads what a script function collected. The first test only inspects
// entries and documentation text and calls none of the functions. The second defines its own
// RedBookCallback, which hands its result back through the global variable $redbookEvent.
TEST(RedBookFunctions, AreRegisteredInTheirGroup)
{
   // The two numbers are the least and most arguments, with the function's name counted as the
   // first: redbookOpen's 1 to 2 makes its device optional, while redbookPlay's 2 to 2 demands a
   // track.
   const Registration registrations[] = {
      {"redbookOpen", Namespace::Entry::BoolCallbackType, 1, 2},
      {"redbookClose", Namespace::Entry::BoolCallbackType, 1, 1},
      {"redbookPlay", Namespace::Entry::BoolCallbackType, 2, 2},
      {"redbookStop", Namespace::Entry::BoolCallbackType, 1, 1},
      {"redbookGetTrackCount", Namespace::Entry::IntCallbackType, 1, 1},
      {"redbookGetVolume", Namespace::Entry::FloatCallbackType, 1, 1},
      {"redbookSetVolume", Namespace::Entry::BoolCallbackType, 2, 2},
      {"redbookGetDeviceCount", Namespace::Entry::IntCallbackType, 1, 1},
      {"redbookGetDeviceName", Namespace::Entry::StringCallbackType, 2, 2},
      {"redbookGetLastError", Namespace::Entry::StringCallbackType, 1, 1},
   };
   for (const Registration& r : registrations)
   {
      const Namespace::Entry* entry = globalEntry(r.name);
      // A missing entry ends the test here, since the checks below would read through a null
      // pointer; the streamed name tells which row failed.
      ASSERT_NE(entry, nullptr) << r.name;
      EXPECT_EQ(entry->mType, r.type) << r.name;
      EXPECT_EQ(entry->mMinArgs, r.minArgs) << r.name;
      EXPECT_EQ(entry->mMaxArgs, r.maxArgs) << r.name;
   }

   // The order of the elements matters, and one element may hold several lines, since a usage text
   // keeps its own line breaks.
   const std::vector<std::string> expected = {
      "   /*! @name Redbook",
      "   ",
      "   Control functions for Redbook audio (ie, CD audio).",
      "   @{ */",
      "   /*!  Opens a redbook device.\n@param device The device's name; without it the first device is opened.\n"
      "@return True on success. */",
      "   virtual bool redbookOpen(string device=NULL) {}",
      "   /*!  Close the current Redbook device.\n@return True on success. */",
      "   virtual bool redbookClose() {}",
      "   /*!  Play the selected track.\n@param track The track, from 0.\n@return True on success. */",
      "   virtual bool redbookPlay(int track) {}",
      "   /*!  Stop playing the current track.\n@return True on success. */",
      "   virtual bool redbookStop() {}",
      "   /*!  Return the number of tracks.\n@return The count, 0 on failure. */",
      "   virtual int redbookGetTrackCount() {}",
      "   /*!  Get the volume.\n@return The volume from 0 to 1, 0 on failure. */",
      "   virtual float redbookGetVolume() {}",
      "   /*!  Set playback volume.\n@param volume From 0 to 1.\n@return True on success. */",
      "   virtual bool redbookSetVolume(float volume) {}",
      "   /*!  Get the number of redbook devices.\n@return The number of CD audio devices. */",
      "   virtual int redbookGetDeviceCount() {}",
      "   /*!  Get name of specified Redbook device.\n@param index The device, from 0.\n"
      "@return Its name, empty for no such device. */",
      "   virtual string redbookGetDeviceName(int index) {}",
      "   /*!  Get a string explaining the last redbook error.\n@return The text, empty after a success. */",
      "   virtual string redbookGetLastError() {}",
      "   /// @}",
   };
   EXPECT_EQ(groupDump("Redbook"), expected);
}

TEST(RedBookFunctions, AFinishedPlayCallsTheScriptCallback)
{
   ConsoleTest::startConsole();
   // The function appends each event with a semicolon instead of assigning it, so a callback made
   // twice would give PlayFinished;PlayFinished; and fail the comparison.
   Con::evaluate("function RedBookCallback(%event) { $redbookEvent = $redbookEvent @ %event @ \";\"; }");
   struct Case
   {
      U32 kind;
      const char* events;
   };
   // Only a finished play is told; the platform has no other kind of notice.
   const Case cases[] = {{RedBook::PlayFinished, "PlayFinished;"}, {1, ""}};
   for (const Case& c : cases)
   {
      // Emptied for each case, or the second, which expects no event, would still see the first
      // one's text.
      Con::setVariable("$redbookEvent", "");
      RedBook::handleCallback(c.kind);
      EXPECT_STREQ(Con::getVariable("$redbookEvent"), c.events) << "kind " << c.kind;
   }
}
