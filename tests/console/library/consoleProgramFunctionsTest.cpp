// The program functions: quitting, quitting with an error, opening web pages (through a fake
// URL opener on PATH, so no browser starts) and switching input polling.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "console/library/consoleFunctionTestSupport.h"
#include "platform/platformAssert.h"
#include "platform/platformProcess.h"
#include "platformWin32/platformQuit.h"
#include "platformWin32/winDirectInput.h"
#include "support/consoleTestSupport.h"
#include "support/tempFolder.h"

using ConsoleFunctionTest::call;

TEST(ConsoleProgramFunctions, QuitPostsTheQuitMessageWithExitCodeZero)
{
   Platform::takeQuitMessage();
   call({"quit"});
   S32 code = -1;
   EXPECT_TRUE(Platform::takeQuitMessage(&code));
   EXPECT_EQ(code, 0);
   // Taken once.
   EXPECT_FALSE(Platform::takeQuitMessage());
}

TEST(ConsoleProgramFunctionsDeathTest, ForceQuitEndsTheProcessWithExitCodeZero)
{
   // The child runs the test afresh, so that the console's main thread is its own.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(call({"forceQuit"}), ::testing::ExitedWithCode(0), "");
}

namespace
{
class RecordingAssert : public PlatformAssert
{
public:
   bool process(Type type, const char* filename, S32 lineNumber, const char* message) override
   {
      this->type = type;
      file = filename;
      line = lineNumber;
      text = message;
      return false;
   }

   Type type = GeneralError;
   std::string file;
   S32 line = 0;
   std::string text;
};
} // namespace

TEST(ConsoleProgramFunctions, QuitWithErrorMessageRaisesAFatalIsvAssertion)
{
   ConsoleFunctionTest::start();
   PlatformAssert::destroy();
   RecordingAssert* handler = new RecordingAssert;
   PlatformAssert::create(handler);
   call({"quitWithErrorMessage", "The data is damaged."});
   EXPECT_EQ(handler->type, PlatformAssert::Fatal_ISV);
   EXPECT_EQ(handler->file, "..\\..\\source\\console\\consoleFunctions");
   EXPECT_EQ(handler->line, 830);
   EXPECT_EQ(handler->text, "The data is damaged.");
   PlatformAssert::destroy();
}

namespace
{
// A fake URL opener first on PATH: it writes its arguments, one per line, into a record file.
class FakeUrlOpener
{
public:
   FakeUrlOpener()
   {
      mRecord = mFolder / "record.txt";
      std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + mRecord + ".part'\n"
                           "mv '" + mRecord + ".part' '" + mRecord + "'\n";
      std::string opener = mFolder.writeFile("xdg-open", script);
      chmod(opener.c_str(), 0755);
      const char* path = std::getenv("PATH");
      mPreviousPath = path ? path : "";
      setenv("PATH", (mFolder.path() + ":" + mPreviousPath).c_str(), 1);
   }
   ~FakeUrlOpener() { setenv("PATH", mPreviousPath.c_str(), 1); }
   FakeUrlOpener(const FakeUrlOpener&) = delete;
   FakeUrlOpener& operator=(const FakeUrlOpener&) = delete;

   // The arguments the opener got, waiting for it to finish; empty when it never ran.
   std::string takeRecord()
   {
      for (int i = 0; i < 500 && !std::filesystem::exists(mRecord); i++)
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::string record = TempFolder::readFile(mRecord);
      std::filesystem::remove(mRecord);
      return record;
   }

   bool ran() const { return std::filesystem::exists(mRecord); }

private:
   TempFolder mFolder;
   std::string mRecord;
   std::string mPreviousPath;
};

int gSpawns = 0;

bool countSpawn(const char*, const char* const*, bool)
{
   gSpawns++;
   return true;
}
} // namespace

TEST(ConsoleProgramFunctions, GotoWebPageHandsTheAddressToTheUrlOpenerAsOneArgument)
{
   ConsoleFunctionTest::start();
   ConsoleTest::TempWorkingFolder working;
   ConsoleTest::writeFile(working.path() + "/page.html", "<html/>");
   FakeUrlOpener opener;

   struct Case
   {
      std::string address;
      std::string opened;
   };
   const Case cases[] = {
      {"example.com/path", "http://example.com/path"},
      {"https://example.com/a b\"c\td", "https://example.com/a%20b%22c%09d"},
      {"HTTP://example.com/x", "HTTP://example.com/x"},
      {"http://a.example/;touch injected", "http://a.example/;touch%20injected"},
      {"$(touch injected)", "http://$(touch%20injected)"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.address);
      call({"gotoWebPage", c.address.c_str()});
      EXPECT_EQ(opener.takeRecord(), c.opened + "\n");
   }
   EXPECT_FALSE(std::filesystem::exists(working.path() + "/injected"));
}

TEST(ConsoleProgramFunctions, GotoWebPageRefusesOtherSchemesAndOverlongAddresses)
{
   ConsoleFunctionTest::start();
   PlatformProcess::setSpawnHook(countSpawn);
   gSpawns = 0;
   ConsoleTest::TempWorkingFolder working;
   ConsoleTest::writeFile(working.path() + "/page.html", "<html/>");
   // A local file becomes a file address, which is not handed to the URL opener either.
   const std::string localPage = "file://" + working.path() + "/page.html";
   const std::pair<std::string, std::string> refused[] = {
      {"ftp://example.com/file", "ftp://example.com/file"},
      {"smb://host/share", "smb://host/share"},
      {"vscode://open?x", "vscode://open?x"},
      {"x-scheme://a", "x-scheme://a"},
      {"page.html", localPage},
      {localPage, localPage},
   };
   for (const auto& [address, shown] : refused)
   {
      SCOPED_TRACE(address);
      ConsoleTest::Capture capture;
      call({"gotoWebPage", address.c_str()});
      EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error, "Platform::openWebBrowser - refused to open \"" + shown +
                                                              "\": only http, https and mailto addresses are opened."));
   }
   std::string longAddress = "http://example.com/" + std::string(3000, 'a');
   ConsoleTest::Capture capture;
   call({"gotoWebPage", longAddress.c_str()});
   EXPECT_TRUE(capture.contains(ConsoleLogEntry::Error,
                                "gotoWebPage: the address is longer than 2047 characters; not opened."));
   EXPECT_EQ(gSpawns, 0);
   PlatformProcess::setSpawnHook(nullptr);
}

TEST(ConsoleProgramFunctions, WithoutTheInputLayerDirectInputStaysOff)
{
   // Before the input layer starts nothing is active and switching changes nothing; how the
   // functions switch a started layer is tested over SDL's devices (directInputTest.cpp).
   call({"activateDirectInput"});
   EXPECT_FALSE(Input::isActive());
   call({"deactivateDirectInput"});
   EXPECT_FALSE(Input::isActive());
}
