// Card profiles: the score tables, the per-system script names, and whole runs over profile
// scripts laid out in a temporary working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/console.h"
#include "gl/glExtensions.h"
#include "platform/platformCPU.h"
#include "platformWin32/cardProfiles.h"
#include "support/engineStart.h"
#include "support/tempFolder.h"
#include "winapi/winDisplay.h"

namespace
{
// One row of the table: a card score and a processor clock go in, and the name of the detail
// script is expected back.
struct ScoreCase
{
   S32 score;
   U32 mhz;
   const char* script;
};

TEST(CardProfiles, TheScoreAndClockChooseTheDetailScript)
{
   // The rows sit on both sides of each limit: without a clock bonus 33 is low, 34 and 66 are
   // medium and 67 is high. The clock raises the score, and the rows fit steps of 5 points at 400
   // MHz, 10 at 600 and 15 at 800: 29 + 5 = 34 is medium, 57 + 10 = 67 and 52 + 15 = 67 are high,
   // while 28 + 5 = 33 stays low.
   const ScoreCase cases[] = {
      {25, 350, "LowProfile.cs"},    {33, 0, "LowProfile.cs"},      {34, 0, "MediumProfile.cs"},
      {66, 399, "MediumProfile.cs"}, {67, 0, "HighProfile.cs"},     {100, 700, "HighProfile.cs"},
      {29, 400, "MediumProfile.cs"}, {28, 400, "LowProfile.cs"},    {57, 600, "HighProfile.cs"},
      {56, 600, "MediumProfile.cs"}, {52, 800, "HighProfile.cs"},   {51, 799, "MediumProfile.cs"},
   };
   for (const ScoreCase& c : cases)
      EXPECT_STREQ(scoreProfileScript(c.score, c.mhz), c.script) << c.score << " at " << c.mhz << " MHz";
}

// A card with no extensions still scores 25, and the eight flags together add 75 to reach 100. The
// two flags set in the last case add 30, giving 55, so the extensions do not all weigh the same.
TEST(CardProfiles, TheScoreCountsTheCardsExtensions)
{
   GLExtensionState none;
   EXPECT_EQ(cardScore(none), 25);
   GLExtensionState all;
   all.arbMultitexture = all.nvVertexArrayRange = all.extCompiledVertexArray = all.fxtTextureCompressionFXT1 =
      all.extTextureCompressionS3TC = all.arbTextureCompression = all.extPackedPixels = all.extTextureEnvCombine = true;
   EXPECT_EQ(cardScore(all), 100);
   GLExtensionState some;
   some.arbMultitexture = some.extPackedPixels = true;
   EXPECT_EQ(cardScore(some), 55);
}

// One row of the table: the system version and processor name to report, and the script name
// expected for them. The processor may be null, meaning its name is not known.
struct SystemCase
{
   DWORD platform;
   DWORD major;
   DWORD minor;
   const char* servicePack;
   const char* processor;
   const char* script; // null: none
};

TEST(CardProfiles, TheSystemAndProcessorNameTheirOwnScript)
{
   // The rows cover the choices that are easy to break: a service pack text of " A " turns 4.10
   // into the SE name, a null processor is treated as Intel, and version 5.1 shares the W2K
   // script. Two rows expect no script at all: AMD on 4.0 of the Windows 95 line, and NT 4.0.
   const SystemCase cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", "Pentium", "IntelW95CardProfiles.cs"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", "AMD Athlon", nullptr},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A ", "AMD Athlon", "AMDW98SECardProfiles.cs"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "", "Pentium", "IntelW98CardProfiles.cs"},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", "Pentium", "IntelWMECardProfiles.cs"},
      {VER_PLATFORM_WIN32_NT, 5, 1, "", nullptr, "IntelW2KCardProfiles.cs"},
      {VER_PLATFORM_WIN32_NT, 4, 0, "", "Pentium", nullptr},
   };
   for (const SystemCase& c : cases)
   {
      OSVERSIONINFO version = {};
      version.dwPlatformId = c.platform;
      version.dwMajorVersion = c.major;
      version.dwMinorVersion = c.minor;
      std::snprintf(version.szCSDVersion, sizeof(version.szCSDVersion), "%s", c.servicePack);
      WinDisplay::setVersion(&version);
      // Starts empty so that it can be printed in the failure message even when no name was
      // written.
      char name[64] = "";
      const bool found = systemProfileScriptName(c.processor, name, sizeof(name));
      EXPECT_EQ(found, c.script != nullptr) << name;
      if (c.script)
      {
         EXPECT_STREQ(name, c.script);
      }
   }
   // The reported version outlives the test body, so the NT 4.0 of the last row must not stay in
   // place for later tests.
   WinDisplay::setVersion(nullptr);
}

// Runs loadCardProfiles against scripts in a temporary folder. The scripts are found through the
// current folder, which belongs to the whole process, so TearDown moves back before the folder
// member is destroyed. Each detail script appends its name and a space to $ran, which therefore
// shows which scripts ran, in what order and how often.
class CardProfileRun : public testing::Test
{
protected:
   TempFolder folder;
   std::filesystem::path previousFolder;

   void SetUp() override
   {
      EngineStart::startConsole();
      previousFolder = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      // Console variables survive from one test to the next, so those that steer a run, or record
      // it, are emptied first.
      for (const char* name : {"$ran", "$pref::Video::defaultsVendor", "$pref::Video::defaultsRenderer",
                               "$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$DisableSystemProfiling"})
         Con::setVariable(name, "");
      // Each detail script notes that it ran.
      for (const char* script : {"LowProfile", "MediumProfile", "HighProfile", "FastCard"})
         folder.writeFile(std::string(script) + ".cs", std::string("$ran = $ran @ \"") + script + " \";");
      // The baseline is a card without extensions at 350 MHz. That scores 25 with no clock bonus,
      // so a run decided by the score alone picks LowProfile.
      gGLExtensionState = GLExtensionState();
      gProcessorInfo.mhz = 350;
      gProcessorInfo.name = nullptr;
   }
   void TearDown() override { std::filesystem::current_path(previousFolder); }
};

TEST_F(CardProfileRun, AMatchingProfileSetsItsPreferencesAndRunsItsScript)
{
   // The first entry names another vendor and must be passed over. The second matches although its
   // names are only the beginnings of the reported ones, "Mesa" for "Mesa/X.org" and "llvmpipe"
   // for "llvmpipe (LLVM 15)". The star accepts any renderer.
   folder.writeFile("CardProfiles.cs",
                    "addCardProfile(\"Intel\", \"*\", 1,1,1,1,1,1,1,1,1,1,1,1, \"Wrong\");\n"
                    "addCardProfile(\"Mesa\", \"llvmpipe\", 0,0,1,1,0,1,0,1,0,1,1,1, \"FastCard\");\n"
                    "addOSCardProfile(\"Mesa\", \"*\", 1, 0, 1);\n");
   loadCardProfiles("Mesa/X.org", "llvmpipe (LLVM 15)");
   EXPECT_STREQ(Con::getVariable("$ran"), "FastCard ");
   // The first twelve rows follow the order of the profile's twelve flags. Flags stored in a
   // preference that disables something come out inverted: the second flag, 0, gives 1, while the
   // third and the eighth, both 1, give 0. The three system flags 1, 0, 1 arrive unchanged in
   // allowOpenGL, allowD3D and preferOpenGL.
   const std::pair<const char*, const char*> expected[] = {
      {"$pref::Video::safeModeOn", "0"},
      {"$pref::OpenGL::disableEXTCompiledVertexArray", "1"},
      {"$pref::OpenGL::disableSubImage", "0"},
      {"$pref::TS::fogTexture", "1"},
      {"$pref::OpenGL::noEnvColor", "0"},
      {"$pref::Video::clipHigh", "1"},
      // Kept on Windows NT 5.x only when the profile says to keep it.
      {"$pref::Video::deleteContext", "0"},
      {"$pref::OpenGL::disableARBTextureCompression", "0"},
      {"$pref::Interior::lockArrays", "0"},
      {"$pref::TS::skipFirstFog", "1"},
      {"$pref::Video::only16", "1"},
      {"$pref::OpenGL::noDrawArraysAlpha", "1"},
      {"$pref::Video::profiledVendor", "Mesa/X.org"},
      {"$pref::Video::profiledRenderer", "llvmpipe (LLVM 15)"},
      {"$pref::Video::allowOpenGL", "1"},
      {"$pref::Video::allowD3D", "0"},
      {"$pref::Video::preferOpenGL", "1"},
      {"$pref::Video::defaultsVendor", "Mesa/X.org"},
      {"$pref::Video::defaultsRenderer", "llvmpipe (LLVM 15)"},
   };
   for (const auto& [name, value] : expected)
      EXPECT_STREQ(Con::getVariable(name), value) << name;
}

TEST_F(CardProfileRun, WithoutAProfileScriptTheDefaultsAndTheScoreDecide)
{
   // A matched profile without a script, then a card no profile names.
   folder.writeFile("CardProfiles.cs", "addCardProfile(\"Mesa\", \"*\", 0,0,0,0,0,0,0,0,0,0,0,0, \"\");\n");
   gGLExtensionState.arbMultitexture = true;
   gGLExtensionState.extCompiledVertexArray = true;
   gProcessorInfo.mhz = 650;
   loadCardProfiles("Mesa/X.org", "llvmpipe");
   // 5 x (5 + 5 + 3) = 65, and 10 for the clock.
   EXPECT_STREQ(Con::getVariable("$ran"), "HighProfile ");
   // The matched profile has 0 for each flag, yet safe mode and the interior lock are on: without
   // a script name its flags are not used and the defaults apply.
   EXPECT_STREQ(Con::getVariable("$pref::Video::safeModeOn"), "1");
   EXPECT_STREQ(Con::getVariable("$pref::Interior::lockArrays"), "1");
   EXPECT_STREQ(Con::getVariable("$pref::OpenGL::disableSubImage"), "0");
   EXPECT_STREQ(Con::getVariable("$pref::Video::allowD3D"), "1");

   std::filesystem::remove(folder / "CardProfiles.cs");
   // The extensions still score 65, but without the 10 points for the clock that falls just short
   // of the 67 needed for HighProfile. $ran is not emptied between the two runs, so it now holds
   // both names.
   gProcessorInfo.mhz = 0;
   loadCardProfiles("Other", "Card");
   EXPECT_STREQ(Con::getVariable("$ran"), "HighProfile MediumProfile ");
}

TEST_F(CardProfileRun, DefaultsInPlaceLeaveTheScriptsAndThePlayersChoices)
{
   folder.writeFile("CardProfiles.cs", "addCardProfile(\"Mesa\", \"*\", 0,1,1,0,0,0,1,1,1,0,0,0, \"FastCard\");\n"
                                       "addOSCardProfile(\"Mesa\", \"*\", 0, 1, 0);\n");
   // Vendor and renderer equal those passed to the load below, which marks this card's defaults as
   // already in place.
   Con::setVariable("$pref::Video::defaultsVendor", "Mesa");
   Con::setVariable("$pref::Video::defaultsRenderer", "llvmpipe");
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   Con::setVariable("$pref::Video::safeModeOn", "1");
   loadCardProfiles("Mesa", "llvmpipe");
   EXPECT_STREQ(Con::getVariable("$ran"), "");
   EXPECT_STREQ(Con::getVariable("$pref::Video::allowOpenGL"), "1");
   // The card's own flags are applied even so: the profile's 0 replaces the 1 set above. Only the
   // detail script and the system choices are held back, which is why allowOpenGL keeps its 1
   // against the 0 in the system profile.
   EXPECT_STREQ(Con::getVariable("$pref::Video::safeModeOn"), "0");
   EXPECT_STREQ(Con::getVariable("$pref::Video::profiledVendor"), "Mesa");
   // The lists are emptied by every run.
   std::filesystem::remove(folder / "CardProfiles.cs");
   // Clearing the vendor makes the defaults due again. Had the earlier entries survived, FastCard
   // would run and allowOpenGL would become 0; instead the score of 25 picks LowProfile.
   Con::setVariable("$pref::Video::defaultsVendor", "");
   loadCardProfiles("Mesa", "llvmpipe");
   EXPECT_STREQ(Con::getVariable("$ran"), "LowProfile ");
   EXPECT_STREQ(Con::getVariable("$pref::Video::allowOpenGL"), "1");
   EXPECT_STREQ(Con::getVariable("$pref::Video::preferOpenGL"), "1");
}
} // namespace
