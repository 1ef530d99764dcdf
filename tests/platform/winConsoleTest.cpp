// Tests of the text console on a pseudo-terminal (and on a pipe): typed commands posted as
// console events, the echo and the prompt, backspace, history recall newest first, tab
// completion, console output above a half-typed line, the line limit and the keys per step.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "console/console.h"
#include "platform/gameInterface.h"
#include "platformWin32/winConsole.h"
#include "support/engineStart.h"

namespace
{
class ConsoleEvents : public GameInterface
{
public:
   std::vector<std::string> texts;
   std::vector<U16> sizes;
   void processConsoleEvent(const ConsoleEvent* event) override
   {
      texts.push_back(event->data);
      sizes.push_back(event->header.size);
   }
};

const char* completionProbe(SimObject*, S32, const char**)
{
   return "";
}

void startConsole()
{
   EngineStart::startConsole();
   static bool registered = false;
   if (!registered)
   {
      registered = true;
      Con::addCommand(nullptr, "zqWinConsoleProbe", completionProbe, "", 1, 1);
   }
}

class WinConsoleTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      startConsole();
      Con::setVariable("Con::Prompt", "% ");
      Con::setVariable("Con::WindowTitle", "");
      ASSERT_EQ(openpty(&mMaster, &mSlave, nullptr, nullptr, nullptr), 0);
      // The terminal passes output through unchanged, so the test reads exactly what was written.
      termios settings;
      tcgetattr(mSlave, &settings);
      settings.c_oflag &= ~tcflag_t(OPOST);
      tcsetattr(mSlave, TCSANOW, &settings);
      WinConsole::create();
      WindowsConsole->useDescriptors(mSlave, mSlave);
   }
   void TearDown() override
   {
      WinConsole::destroy();
      close(mMaster);
      close(mSlave);
   }

   // Types bytes on the terminal's keyboard and lets the console take them.
   void type(const std::string& keys, int steps = 1)
   {
      ASSERT_EQ(write(mMaster, keys.data(), keys.size()), ssize_t(keys.size()));
      // The terminal hands the bytes over once they have crossed it.
      pollfd entry = {mSlave, POLLIN, 0};
      poll(&entry, 1, 1000);
      for (int i = 0; i < steps; i++)
         WindowsConsole->process();
   }

   // Everything the console has written to the terminal since the last call.
   std::string shown()
   {
      std::string text;
      char buffer[4096];
      pollfd entry = {mMaster, POLLIN, 0};
      while (poll(&entry, 1, 50) > 0)
      {
         ssize_t got = read(mMaster, buffer, sizeof(buffer));
         if (got <= 0)
            break;
         text.append(buffer, size_t(got));
      }
      return text;
   }

   int mMaster = -1;
   int mSlave = -1;
};

TEST_F(WinConsoleTest, DisabledConsoleReadsAndShowsNothing)
{
   EXPECT_FALSE(WinConsole::isEnabled());
   // The terminal's own echo is off, so anything shown would come from the console.
   termios settings;
   tcgetattr(mSlave, &settings);
   settings.c_lflag &= ~tcflag_t(ECHO);
   tcsetattr(mSlave, TCSANOW, &settings);
   ConsoleEvents game;
   type("echo(1);\r");
   Con::printf("not shown");
   game.processEvents();
   EXPECT_TRUE(game.texts.empty());
   EXPECT_EQ(shown(), "");
}

TEST_F(WinConsoleTest, TypedCommandIsPostedAsAConsoleEvent)
{
   ConsoleEvents game;
   const char* enable[] = {"enableWinConsole", "1"};
   Con::execute(2, enable);
   ASSERT_TRUE(WinConsole::isEnabled());
   EXPECT_EQ(shown(), "% ");

   // The terminal no longer echoes by itself: only the console's own echo appears.
   type("echo(1);\r");
   EXPECT_EQ(shown(), "echo(1);\r\n% ");
   game.processEvents();
   ASSERT_EQ(game.texts.size(), 1u);
   EXPECT_EQ(game.texts[0], "echo(1);");
   EXPECT_EQ(game.sizes[0], 13);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "");
}

TEST_F(WinConsoleTest, DisablingGivesTheTerminalItsSettingsBack)
{
   termios before;
   tcgetattr(mSlave, &before);
   WindowsConsole->enable(true);
   termios during;
   tcgetattr(mSlave, &during);
   EXPECT_EQ(during.c_lflag & tcflag_t(ICANON | ECHO), 0u);
   WindowsConsole->enable(false);
   termios after;
   tcgetattr(mSlave, &after);
   EXPECT_EQ(after.c_lflag, before.c_lflag);
}

TEST_F(WinConsoleTest, BackspaceErasesOnlyTypedCharacters)
{
   WindowsConsole->enable(true);
   shown();
   type("\x7f");
   EXPECT_EQ(shown(), "") << "backspace on an empty line echoes nothing";
   type("ab\x7f\b");
   EXPECT_EQ(shown(), "ab\b \b\b \b");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "");
}

TEST_F(WinConsoleTest, HistoryRecallsNewestFirst)
{
   ConsoleEvents game;
   WindowsConsole->enable(true);
   type("one\r");
   type("two\r");
   type("three\r");
   shown();

   const char* expected[] = {"three", "two", "one", "one"};
   for (const char* line : expected)
   {
      type("\033[A");
      EXPECT_STREQ(WindowsConsole->getInputLine(), line);
   }
   // The fourth press found the empty entry and changed nothing; down walks back to newer.
   type("\033[B");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "two");
   type("\033[B");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "three");
   type("\033[B");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "") << "past the newest: an empty line";
   type("\033[A\r");
   game.processEvents();
   EXPECT_EQ(game.texts.back(), "three");
}

TEST_F(WinConsoleTest, HistoryKeepsTheTenNewestLines)
{
   ConsoleEvents game;
   WindowsConsole->enable(true);
   for (int i = 1; i <= 12; i++)
      type("cmd" + std::to_string(i) + "\r");
   std::vector<std::string> recalled;
   for (int i = 0; i < 11; i++)
   {
      type("\033[A");
      recalled.push_back(WindowsConsole->getInputLine());
   }
   std::vector<std::string> expected = {"cmd12", "cmd11", "cmd10", "cmd9", "cmd8", "cmd7",
                                        "cmd6",  "cmd5",  "cmd4",  "cmd3", "cmd12"};
   EXPECT_EQ(recalled, expected);
}

TEST_F(WinConsoleTest, DownAfterAFullHistoryStaysInsideIt)
{
   WindowsConsole->enable(true);
   for (int i = 1; i <= 10; i++)
      type("cmd" + std::to_string(i) + "\r");
   // The index stands just past the last entry; down reads entry 0 and moves on from it.
   type("\033[B");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "cmd2");
   type("\033[A");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "cmd1");
}

TEST_F(WinConsoleTest, TabCompletesTheWordBeforeTheCursor)
{
   WindowsConsole->enable(true);
   shown();
   type("zqWinC\t");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "zqWinConsoleProbe");
   EXPECT_EQ(shown(), "zqWinC\b \b\b \b\b \b\b \b\b \b\b \bzqWinConsoleProbe");
   // Shift-tab cycles backward from the completed name: there is nothing before it.
   type("\033[Z");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "zqWinConsoleProbe");
}

TEST_F(WinConsoleTest, OutputRedrawsTheHalfTypedLine)
{
   WindowsConsole->enable(true);
   type("ech");
   shown();
   Con::printf("hello\tworld");
   EXPECT_EQ(shown(), "\rhello^world\n% ech");
}

TEST_F(WinConsoleTest, LineHoldsAtMostItsLimit)
{
   ConsoleEvents game;
   WindowsConsole->enable(true);
   type(std::string(600, 'x'), 40);
   EXPECT_EQ(std::strlen(WindowsConsole->getInputLine()), WinConsole::MaxInputLength);
   type("\r");
   game.processEvents();
   ASSERT_EQ(game.texts.size(), 1u);
   EXPECT_EQ(game.texts[0], std::string(WinConsole::MaxInputLength, 'x'));
   EXPECT_EQ(game.sizes[0], WinConsole::MaxInputLength + 5);
}

TEST_F(WinConsoleTest, TwentyKeysPerStep)
{
   WindowsConsole->enable(true);
   type(std::string(30, 'k'));
   EXPECT_EQ(std::strlen(WindowsConsole->getInputLine()), WinConsole::MaxEventsPerStep);
   WindowsConsole->process();
   EXPECT_EQ(std::strlen(WindowsConsole->getInputLine()), 30u);
}

TEST_F(WinConsoleTest, OtherKeysAndSplitSequencesDoNothing)
{
   WindowsConsole->enable(true);
   type("a\033[C\033[1;5Db");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "ab");
   // An arrow whose bytes arrive in two reads still recalls.
   type("\r");
   type("\033[");
   type("A");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "ab");
}

TEST_F(WinConsoleTest, TitleIsSetWithoutControlBytes)
{
   Con::setVariable("Con::WindowTitle", "My\033Game");
   WindowsConsole->enable(true);
   EXPECT_EQ(shown(), "\033]0;MyGame\007% ");
}

TEST_F(WinConsoleTest, PipedInputIsReadAsItComes)
{
   int pipeEnds[2];
   ASSERT_EQ(pipe(pipeEnds), 0);
   WindowsConsole->useDescriptors(pipeEnds[0], mSlave);
   ConsoleEvents game;
   WindowsConsole->enable(true);
   ASSERT_EQ(write(pipeEnds[1], "echo(2);\n", 9), 9);
   WindowsConsole->process();
   game.processEvents();
   ASSERT_EQ(game.texts.size(), 1u);
   EXPECT_EQ(game.texts[0], "echo(2);");
   WinConsole::destroy();
   close(pipeEnds[0]);
   close(pipeEnds[1]);
}
} // namespace
