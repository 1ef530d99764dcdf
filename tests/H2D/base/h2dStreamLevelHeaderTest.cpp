// Tests of a stream level's header: the id and version written and read back, and the warnings
// for a wrong id, an unknown version and a deprecated one.
#include "H2D/base/h2dObjectStream.h"

#include "console/console.h"
#include "core/memStream.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Version 1 is known but deprecated and 3 is current. The gap at 2 gives the tests an unknown
// version that lies between known ones.
constexpr h2dStreamVersion Versions[] = {{1, true}, {3, false}};
constexpr h2dStreamLevel Level = {"h2dTestLevel", h2dStreamHeaderId("2DTX"), Versions};
} // namespace

TEST(StreamLevelHeader, HeadersRoundTripWithTheirWarnings)
{
   EngineStart::startConsole();
   const struct
   {
      U32 version;
      bool warnDeprecated;
      bool accepted;
      const char* writeWarnings;
      const char* readWarnings;
   } cases[] = {
      {3, true, true, "", ""},
      {1, false, true, "", ""},
      {1, true, true, "h2dTestLevel::saveStream() - Saving Deprecated Version 1!\n",
       "h2dTestLevel::loadStream() - Loading Deprecated Version 1! (Save as higher version!)\n"},
      {2, false, false, "h2dTestLevel::saveStream() - Could not find handler for Version 2!\n", ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.version);
      Con::setBoolVariable("$pref::H2D::warnFileDeprecated", c.warnDeprecated);
      std::vector<U8> bytes(16);
      MemStream out(U32(bytes.size()), bytes.data());
      startConsoleCapture();
      EXPECT_EQ(Level.writeHeader(out, c.version), c.accepted);
      // The whole captured text is compared, so an unexpected extra message fails the case as well
      // as a missing one.
      EXPECT_EQ(takeConsoleCapture(), c.writeWarnings);
      if (!c.accepted)
      {
         // The version is looked up before anything is written, so a refused header leaves the
         // stream where it was.
         EXPECT_EQ(out.getPosition(), 0u);
         continue;
      }
      // Four bytes of id and four of version.
      ASSERT_EQ(out.getPosition(), 8u);
      EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "2DTX");
      // The stream is exactly as long as the header, so the read gets by with those eight bytes.
      MemStream in(8, bytes.data(), true, false);
      U32 version = 0;
      startConsoleCapture();
      EXPECT_TRUE(Level.readHeader(in, version));
      EXPECT_EQ(takeConsoleCapture(), c.readWarnings);
      EXPECT_EQ(version, c.version);
   }
   // The preference outlives the test, so it is put back to off.
   Con::setBoolVariable("$pref::H2D::warnFileDeprecated", false);
}

// A short stream gets no message of its own. Three bytes cannot complete the id and count as a
// wrong one. When the version is cut after its first byte, the 3 that was present is not used, and
// version 0 is reported as unknown.
TEST(StreamLevelHeader, WrongIdsUnknownVersionsAndShortStreamsAreRefused)
{
   EngineStart::startConsole();
   const struct
   {
      std::vector<U8> bytes;
      const char* warning;
   } cases[] = {
      {{'2', 'D', 'T', 'Y', 3, 0, 0, 0}, "h2dTestLevel::loadStream() - Invalid Stream Header ID!\n"},
      {{'2', 'D', 'T', 'X', 2, 0, 0, 0}, "h2dTestLevel::loadStream() - Could not find handler for Version 2!\n"},
      {{'2', 'D', 'T'}, "h2dTestLevel::loadStream() - Invalid Stream Header ID!\n"},
      {{'2', 'D', 'T', 'X', 3}, "h2dTestLevel::loadStream() - Could not find handler for Version 0!\n"},
   };
   for (const auto& c : cases)
   {
      std::vector<U8> bytes = c.bytes;
      MemStream in(U32(bytes.size()), bytes.data(), true, false);
      U32 version = 0;
      startConsoleCapture();
      EXPECT_FALSE(Level.readHeader(in, version));
      EXPECT_EQ(takeConsoleCapture(), c.warning);
   }
}
