// Tests of the telnet script debugger: the password exchange over loop-back, console output,
// the command lines and their answers, breakpoints placed in real code blocks (moved,
// dropped, placed when a file loads, pass counts), the break line with its frames, stepping
// states, evaluation, and the guards on the listening port and the line buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/compiler/codeBlock.h"
#include "console/compiler/codeTestSupport.h"
#include "console/consoleDictionary.h"
#include "console/library/consoleFunctionTestSupport.h"
#include "support/consoleTestSupport.h"
#include "console/compiler/opcodes.h"
#include "console/telnet/telnetDebugger.h"
#include "console/telnet/telnetTestSupport.h"
#include "platform/gameInterface.h"
#include "support/manualClock.h"

using namespace ConsoleTest;
using namespace TelnetTest;

namespace
{
const char* Password = "s3cret";

// Three script lines, the second without code.
const char* ScriptText = "$dbgA = 1;\n\n$dbgB = 2;\n";

// Keeps the console events posted to the game.
class ConsoleEventLog : public GameInterface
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


class TelnetDebuggerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleFunctionTest::start();
      Con::setVariable("Pref::Net::BindAddress", "");
      TelnetDebugger::create();
      mPort = freeTcpPort();
      TelDebugger->setDebugParameters(mPort, Password, false);
      ASSERT_TRUE(TelDebugger->isListening());
   }
   void TearDown() override
   {
      TelnetDebugger::destroy();
      for (CodeBlock* block : mBlocks)
         delete block;
      while (gEvalState.frames().size())
         gEvalState.popFrame();
   }

   void step() { TelDebugger->process(); }

   // Connects a client and lets the debugger accept it.
   void connectClient(Client& client)
   {
      ASSERT_TRUE(client.connect(mPort));
      for (int i = 0; i < 200 && TelDebugger->getState() == TelnetDebugger::NotConnected; i++)
      {
         step();
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
   }

   // Connects a client and gives the password.
   void login()
   {
      connectClient(mClient);
      ASSERT_EQ(exchange(std::string(Password) + "\r\n"), "PASS Connected.");
      ASSERT_TRUE(TelDebugger->isConnected());
   }

   // Sends bytes and returns the first line of the answer.
   std::string exchange(const std::string& bytes)
   {
      mClient.send(bytes);
      return nextLine();
   }

   // The next line the debugger sends, processing until it comes.
   std::string nextLine()
   {
      mClient.pumpUntilReadable([this] { step(); });
      return mClient.readLine();
   }

   // Sends a command line and returns the first answer line.
   std::string command(const std::string& line) { return exchange(line + "\n"); }

   // Sends a command line that has no answer, and waits until it has been handled (a
   // command with an answer follows it).
   void send(const std::string& line)
   {
      EXPECT_EQ(exchange(line + "\nBRKVARCLR sync\n"), "removeVariableBreakpoint") << line;
   }

   // A compiled block loaded under the name, as when its script file is executed.
   CodeBlock* load(const char* name)
   {
      std::string bytes = CodeTest::compileToFile(ScriptText);
      EXPECT_FALSE(bytes.empty());
      CodeBlock* block = CodeTest::readDso(bytes, name);
      EXPECT_NE(block, nullptr);
      mBlocks.push_back(block);
      return block;
   }

   // The opcode at the ip of a line.
   static U32 opcodeAtLine(CodeBlock* block, U32 line)
   {
      for (U32 i = 0; i < block->lineBreaks.size(); i++)
         if (block->lineBreaks.at(i).line == line)
            return block->code[block->lineBreaks.at(i).ip];
      return ~0u;
   }

   TempWorkingFolder mFolder;
   Client mClient;
   U16 mPort = 0;
   std::vector<CodeBlock*> mBlocks;
};

TEST_F(TelnetDebuggerTest, WrongPasswordIsAnsweredAndDisconnected)
{
   Capture capture;
   connectClient(mClient);
   EXPECT_TRUE(capture.contains(0, "Debugger connection from 127.0.0.1"));
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::PasswordTry);
   for (const std::string& wrong : {std::string("s3cre"), std::string("s3cret!"), std::string("S3CRET")})
   {
      EXPECT_EQ(exchange(wrong + "\n"), "PASS WrongPassword.") << wrong;
      EXPECT_TRUE(mClient.isClosedByServer());
      EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::NotConnected);
      // The next client is accepted once the delay after a failure has passed.
      connectClient(mClient);
   }
   for (const Message& message : capture.messages)
      EXPECT_EQ(message.text.find(Password), std::string::npos);
}

TEST_F(TelnetDebuggerTest, FailuresDelayTheNextClient)
{
   connectClient(mClient);
   ASSERT_EQ(exchange("wrong\n"), "PASS WrongPassword.");

   auto started = std::chrono::steady_clock::now();
   connectClient(mClient);
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::PasswordTry);
   EXPECT_GE(std::chrono::steady_clock::now() - started,
             std::chrono::milliseconds(TelnetDebugger::LoginDelayMs - 50));
}

TEST_F(TelnetDebuggerTest, ConsoleOutputOnlyAfterThePassword)
{
   connectClient(mClient);
   Con::printf("before the password");
   EXPECT_EQ(exchange(std::string(Password) + "\n"), "PASS Connected.");
   EXPECT_EQ(Con::executef(1, "dbgIsConnected"), std::string("1"));

   Con::printf("first\nsecond");
   EXPECT_EQ(mClient.readLine(), "COUT first");
   EXPECT_EQ(mClient.readLine(), "COUT second");
}

TEST_F(TelnetDebuggerTest, SecondClientIsClosedAtOnce)
{
   login();
   Client second;
   ASSERT_TRUE(second.connect(mPort));
   EXPECT_TRUE(second.pumpUntilReadable([this] { step(); }));
   EXPECT_TRUE(second.isClosedByServer());
   EXPECT_TRUE(TelDebugger->isConnected());
}

TEST_F(TelnetDebuggerTest, ASilentClientAtThePasswordPromptGivesWayToTheNextAndTimesOut)
{
   // A connection that never sends its password holds the prompt: a second client with the
   // right password comes in, and the silent one is closed.
   Client silent;
   connectClient(silent);
   ASSERT_EQ(TelDebugger->getState(), TelnetDebugger::PasswordTry);
   connectClient(mClient);
   EXPECT_TRUE(silent.pumpUntilReadable([this] { step(); }));
   EXPECT_TRUE(silent.isClosedByServer());
   EXPECT_EQ(exchange(std::string(Password) + "\r\n"), "PASS Connected.");
   EXPECT_TRUE(TelDebugger->isConnected());
   // Once in, the client keeps the debugger: a third is refused.
   Client third;
   ASSERT_TRUE(third.connect(mPort));
   EXPECT_TRUE(third.pumpUntilReadable([this] { step(); }));
   EXPECT_TRUE(third.isClosedByServer());
   EXPECT_TRUE(TelDebugger->isConnected());
   TelDebugger->disconnect();

   // The prompt waits PasswordDeadlineMs of the clock, then closes.
   ManualClock clock;
   Client idle;
   connectClient(idle);
   ASSERT_EQ(TelDebugger->getState(), TelnetDebugger::PasswordTry);
   clock.advance(TelnetDebugger::PasswordDeadlineMs - 1);
   step();
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::PasswordTry);
   clock.advance(1);
   step();
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::NotConnected);
   EXPECT_TRUE(idle.pumpUntilReadable([this] { step(); }));
   EXPECT_TRUE(idle.isClosedByServer());
}

TEST_F(TelnetDebuggerTest, SimpleCommandAnswers)
{
   login();
   struct Case
   {
      const char* line;
      const char* answer;
   };
   const Case cases[] = {
      {"BRKVARSET $x 1 condition", "addVariableBreakpoint"},
      {"BRKVARCLR $x", "removeVariableBreakpoint"},
      {"NONSENSE here", "DBGERR Invalid command(NONSENSE here)!"},
      {"CONTINUEX", "DBGERR Invalid command(CONTINUEX)!"},
      {"BRKSET file.cs notANumber 0 1 true", "DBGERR Invalid command(BRKSET file.cs notANumber 0 1 true)!"},
      {"BREAKLIST notLoaded.cs", "DBGERR No such file!"},
      {"CONTINUE", "RUNNING"},
      {"STEPOUT", "RUNNING"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(command(c.line), c.answer) << c.line;
}

TEST_F(TelnetDebuggerTest, LinesAreSplitAtAnyLineEndAndNulsBecomeUnderscores)
{
   login();
   EXPECT_EQ(exchange(std::string("\r\n\r\nBAD\0CMD\rBRKVARCLR x\n", 24)), "DBGERR Invalid command(BAD_CMD)!");
   EXPECT_EQ(nextLine(), "removeVariableBreakpoint");
}

TEST_F(TelnetDebuggerTest, ConsoleEvalPostsConsoleInput)
{
   ConsoleEventLog game;
   login();
   send("CEVAL echo(1);");
   send("CEVAL " + std::string(600, 'x'));
   game.processEvents();
   ASSERT_EQ(game.texts.size(), 2u);
   EXPECT_EQ(game.texts[0], "echo(1);");
   EXPECT_EQ(game.sizes[0], 13);
   EXPECT_EQ(game.texts[1], std::string(TelnetDebugger::MaxConsoleInputLength, 'x'));
}

TEST_F(TelnetDebuggerTest, FileAndBreakableLineLists)
{
   login();
   load("scripts/first.cs");
   load("scripts/second.cs");
   EXPECT_EQ(command("FILELIST").rfind("FILELISTOUT scripts/second.cs scripts/first.cs", 0), 0u);
   // Lines 1 and 3: a gap of 0 and a run of 1, then a gap of 1 and a run of 1.
   EXPECT_EQ(command("BREAKLIST SCRIPTS/First.cs"), "BREAKLISTOUT SCRIPTS/First.cs 2 0 1 1 1");
}

TEST_F(TelnetDebuggerTest, BreakpointsMoveToCodeLinesOrAreDropped)
{
   login();
   CodeBlock* block = load("dbg/moves.cs");
   const U32 savedLine3 = opcodeAtLine(block, 3);

   EXPECT_EQ(command("BRKSET dbg/moves.cs 2 false 1 true"), "BRKMOV dbg/moves.cs 2 3");
   EXPECT_EQ(opcodeAtLine(block, 3), U32(Compiler::OpBreak));
   EXPECT_EQ(command("BRKSET dbg/moves.cs 99 false 1 true"), "BRKCLR dbg/moves.cs 99");
   // Line 2 would move to line 3, which the moved breakpoint holds.
   EXPECT_EQ(command("BRKSET dbg/moves.cs 2 false 1 true"), "BRKCLR dbg/moves.cs 2");

   // Clearing the moved breakpoint puts the saved opcode back.
   send("BRKCLR dbg/moves.cs 3");
   EXPECT_EQ(opcodeAtLine(block, 3), savedLine3);

   // Line 1 has code: nothing to answer.
   send("BRKSET dbg/moves.cs 1 false 1 true");
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
   send("BRKCLRALL");
   EXPECT_NE(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
}

TEST_F(TelnetDebuggerTest, BreakpointOfAFileNotYetLoadedIsPlacedWhenItLoads)
{
   login();
   send("BRKSET dbg/late.cs 2 false 1 true");
   send("BRKSET dbg/late.cs 50 false 1 true");
   CodeBlock* block = load("dbg/late.cs");
   EXPECT_EQ(mClient.readLine(), "BRKCLR dbg/late.cs 50");
   EXPECT_EQ(mClient.readLine(), "BRKMOV dbg/late.cs 2 3");
   EXPECT_EQ(opcodeAtLine(block, 3), U32(Compiler::OpBreak));
}

TEST_F(TelnetDebuggerTest, ABreakpointOutlivesItsBlockAndReturnsWhenTheFileLoadsAgain)
{
   login();
   CodeBlock* block = load("dbg/again.cs");
   send("BRKSET dbg/again.cs 3 false 1 true");
   EXPECT_EQ(opcodeAtLine(block, 3), U32(Compiler::OpBreak));
   // The block goes; the debugger keeps the breakpoint without it.
   mBlocks.erase(std::find(mBlocks.begin(), mBlocks.end(), block));
   delete block;
   CodeBlock* again = load("dbg/again.cs");
   EXPECT_EQ(opcodeAtLine(again, 3), U32(Compiler::OpBreak));
   // An unnamed block is not the debugger's business.
   CodeBlock* unnamed = CodeTest::readDso(CodeTest::compileToFile(ScriptText), nullptr);
   ASSERT_NE(unnamed, nullptr);
   mBlocks.push_back(unnamed);
   EXPECT_NE(opcodeAtLine(unnamed, 3), U32(Compiler::OpBreak));
}

TEST_F(TelnetDebuggerTest, PassCountThreeStopsOnEveryThirdHit)
{
   login();
   CodeBlock* block = load("dbg/passes.cs");
   send("BRKSET dbg/passes.cs 3 false 3 true");

   // The client answers every stop with CONTINUE.
   std::atomic<bool> stop{false};
   std::atomic<int> breaks{0};
   mClient.setTimeout(50);
   std::thread responder([&] {
      while (!stop)
      {
         std::string line = mClient.readLine();
         if (line.rfind("BREAK", 0) == 0)
         {
            breaks++;
            mClient.send("CONTINUE\n");
         }
      }
   });
   for (int hit = 1; hit <= 7; hit++)
   {
      TelDebugger->executionStopped(block, 3);
      EXPECT_EQ(breaks.load(), hit / 3) << "after hit " << hit;
   }
   stop = true;
   responder.join();
}

TEST_F(TelnetDebuggerTest, FalseConditionsAndClearOnHit)
{
   login();
   CodeBlock* block = load("dbg/cond.cs");
   send("BRKSET dbg/cond.cs 1 false 1 0");
   send("BRKSET dbg/cond.cs 3 true 1 1");

   // A false condition never stops: the call returns without waiting for the client.
   TelDebugger->executionStopped(block, 1);
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));

   mClient.send("CONTINUE\n");
   TelDebugger->executionStopped(block, 3);
   EXPECT_EQ(mClient.readLine(), "BREAK");
   EXPECT_EQ(mClient.readLine(), "RUNNING");
   // Cleared on its hit.
   EXPECT_NE(opcodeAtLine(block, 3), U32(Compiler::OpBreak));
}

TEST_F(TelnetDebuggerTest, BreakLineListsTheFramesInnermostFirst)
{
   login();
   CodeBlock* block = load("dbg/frames.cs");
   gEvalState.pushFrame(nullptr, nullptr);
   gEvalState.pushFrame(StringTable::insert("zqStepFn"), Con::lookupNamespace("ZqDbgNs"));
   Dictionary* inner = gEvalState.frames().last();
   inner->mCode = block;
   inner->mIp = block->lineBreaks.at(1).ip;

   // STEPIN makes every line stop; the next statement reports where it is.
   EXPECT_EQ(command("STEPIN"), "RUNNING");
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
   mClient.send("CONTINUE\n");
   TelDebugger->executionStopped(block, 3);
   EXPECT_EQ(mClient.readLine(), "BREAK dbg/frames.cs 3 ZqDbgNs::zqStepFn <none> 0 <none>");
   EXPECT_EQ(mClient.readLine(), "RUNNING");
   EXPECT_NE(opcodeAtLine(block, 1), U32(Compiler::OpBreak)) << "CONTINUE goes back to breakpoints only";
}

TEST_F(TelnetDebuggerTest, StepOverRunsCalledFunctionsFreely)
{
   login();
   CodeBlock* block = load("dbg/step.cs");
   gEvalState.pushFrame(StringTable::insert("outer"), nullptr);
   EXPECT_EQ(command("STEPOVER"), "RUNNING");
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));

   // A call begins: its frame runs without stopping.
   gEvalState.pushFrame(StringTable::insert("callee"), nullptr);
   TelDebugger->pushStackFrame();
   EXPECT_NE(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
   // It returns: the caller's next statement stops again.
   gEvalState.popFrame();
   TelDebugger->popStackFrame();
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
}

TEST_F(TelnetDebuggerTest, EvalAnswersWithTheResultOfTheChosenFrame)
{
   login();
   // No frames: the global scope.
   Con::setVariable("$evalGlobal", "from the globals");
   EXPECT_EQ(command("EVAL tag1 0 \"hello world\""), "EVALOUT tag1 hello world");
   EXPECT_EQ(command("EVAL tag2 0 \"\""), "EVALOUT tag2 \"\"");
   EXPECT_EQ(command("EVAL tag3 0 $evalGlobal"), "EVALOUT tag3 from the globals");

   gEvalState.pushFrame(StringTable::insert("a"), nullptr);
   Con::evaluate("%where = \"outer\";");
   gEvalState.pushFrame(StringTable::insert("b"), nullptr);
   Con::evaluate("%where = \"inner\";");
   // Frame 0 is the innermost; past the stack names the outermost.
   EXPECT_EQ(command("EVAL t 5 %where"), "EVALOUT t outer");
   EXPECT_EQ(command("EVAL t 1 %where"), "EVALOUT t outer");
   EXPECT_EQ(command("EVAL t 0 %where"), "EVALOUT t inner");
   EXPECT_EQ(command("EVAL t -3 %where"), "EVALOUT t inner");
}

TEST_F(TelnetDebuggerTest, OverlongLineDisconnects)
{
   login();
   mClient.send(std::string(TelnetDebugger::LineBufferSize, 'a'));
   for (int i = 0; i < 200 && TelDebugger->getState() != TelnetDebugger::NotConnected; i++)
   {
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
   }
   EXPECT_TRUE(mClient.isClosedByServer());
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::NotConnected);
}

TEST_F(TelnetDebuggerTest, LongestLineThatFitsIsHandled)
{
   login();
   std::string line = "BRKVARCLR " + std::string(TelnetDebugger::LineBufferSize - 12, 'v');
   EXPECT_EQ(command(line), "removeVariableBreakpoint");
}

TEST_F(TelnetDebuggerTest, DisconnectRemovesBreakpoints)
{
   login();
   CodeBlock* block = load("dbg/gone.cs");
   send("BRKSET dbg/gone.cs 3 false 1 true");
   send("BRKSET dbg/gone.cs 1 false 1 true");
   EXPECT_EQ(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
   Con::executef(1, "dbgDisconnect");
   EXPECT_FALSE(TelDebugger->isConnected());
   EXPECT_NE(opcodeAtLine(block, 1), U32(Compiler::OpBreak));
   EXPECT_NE(opcodeAtLine(block, 3), U32(Compiler::OpBreak));
   EXPECT_TRUE(mClient.isClosedByServer());
}

TEST_F(TelnetDebuggerTest, EmptyPasswordRefusesToListen)
{
   Capture capture;
   U16 port = freeTcpPort();
   TelDebugger->setDebugParameters(port, "", true);
   EXPECT_FALSE(TelDebugger->isListening());
   EXPECT_TRUE(capture.contains(2, "TelnetDebugger - refusing to listen on port " + std::to_string(port) +
                                       " without a password."));
   Client client;
   EXPECT_FALSE(client.connect(port));
}

TEST_F(TelnetDebuggerTest, PortsBeyondTcpAndOverlongPasswordsAreRefused)
{
   struct Case
   {
      S32 port;
      std::string password;
      const char* error;
   };
   const std::string tooLong(TelnetDebugger::PasswordLength + 1, 'p');
   const Case cases[] = {
      {90091, "pw", "TelnetDebugger - port 90091 is not a TCP port (0 to 65535); the setting is refused."},
      {65536, "pw", "TelnetDebugger - port 65536 is not a TCP port (0 to 65535); the setting is refused."},
      {-2, "pw", "TelnetDebugger - port -2 is not a TCP port (0 to 65535); the setting is refused."},
      {S32(freeTcpPort()), tooLong,
       "TelnetDebugger - a password may have at most 32 characters; the setting is refused."},
   };
   for (const Case& c : cases)
   {
      Capture capture;
      TelDebugger->setDebugParameters(c.port, c.password.c_str(), false);
      EXPECT_TRUE(capture.contains(2, c.error)) << c.port;
      // Nothing changed: the old port still listens and the old password still logs in.
      EXPECT_EQ(TelDebugger->getPort(), S32(mPort)) << c.port;
      EXPECT_TRUE(TelDebugger->isListening()) << c.port;
      for (const Message& message : capture.messages)
         EXPECT_EQ(message.text.find(tooLong), std::string::npos);
   }
   login();

   // A password of exactly the longest length is kept whole: its first 31 characters fail.
   TelDebugger->disconnect();
   const std::string longest(TelnetDebugger::PasswordLength, 'q');
   TelDebugger->setDebugParameters(mPort, longest.c_str(), false);
   connectClient(mClient);
   EXPECT_EQ(exchange(longest.substr(1) + "\n"), "PASS WrongPassword.");
}

TEST_F(TelnetDebuggerTest, WaitingClientEntersThroughInitialize)
{
   // Without a port nothing is waited for; the session is fed directly.
   TelDebugger->setDebugParameters(0, Password, true);
   TelDebugger->beginSession(InvalidSocket);
   EXPECT_TRUE(TelDebugger->receiveBytes("s3cret\n", 7));
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::Initialize);
   EXPECT_TRUE(TelDebugger->receiveBytes("STEPOVER\n", 9));
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::Initialize) << "step over needs a connected client";
   EXPECT_TRUE(TelDebugger->receiveBytes("CONTINUE\n", 9));
   EXPECT_EQ(TelDebugger->getState(), TelnetDebugger::Connected);
}

TEST_F(TelnetDebuggerTest, ScriptSideSettings)
{
   EXPECT_EQ(Con::getIntVariable("$dbgVersion"), 2);
   U16 port = freeTcpPort();
   std::string text = std::to_string(port);
   const char* argv[] = {"dbgSetParameters", text.c_str(), "pw"};
   Con::execute(3, argv);
   EXPECT_EQ(TelDebugger->getPort(), S32(port));
   EXPECT_TRUE(TelDebugger->isListening());
   EXPECT_EQ(Con::executef(1, "dbgIsConnected"), std::string("0"));
}
} // namespace
