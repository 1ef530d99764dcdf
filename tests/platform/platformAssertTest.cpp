// Assertion checks: printing and ending the process before the handler exists, and the
// installed handler's console line, $FP::DisableAsserts, message boxes, Retry and the one-time
// debugger question, driven through a recording handler and the message-box answer hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/platformAssert.h"
#include "winapi/winMessageBox.h"
#include "platform/types.h"
#include "support/engineStart.h"

namespace
{
// Records every box it is asked to show and answers with a set answer.
class RecordingAssert : public PlatformAssert
{
public:
   // One call of showMessageBox. The texts are held as std::string copies, so a record stays valid
   // even if the caller builds its next message in the same buffer.
   struct Box
   {
      std::string title;
      std::string message;
      bool retry;
   };

   // The answer is fixed for the life of the handler: true stands for Retry and false for Cancel
   // where a box offers the choice.
   explicit RecordingAssert(bool answer) : mAnswer(answer) {}

   // Stands in for a real box, so a test neither waits for a click nor needs a window. The box is
   // recorded before the answer is returned, which lets a test count boxes even when the answer is
   // ignored.
   bool showMessageBox(const char* title, const char* message, bool retry) override
   {
      boxes.push_back({title, message, retry});
      return mAnswer;
   }

   // Read through the test's own pointer, so it must be checked before PlatformAssert::destroy()
   // runs.
   std::vector<Box> boxes;

private:
   bool mAnswer;
};

// A handler whose box must never be shown: showing it ends the process with status 7.
class NoBoxAssert : public PlatformAssert
{
public:
   // Status 7 differs from the status 1 of a handled assertion, so an exit check tells the two
   // apart. _Exit ends the process at once, without running exit handlers or destructors.
   bool showMessageBox(const char*, const char*, bool) override { std::_Exit(7); }
};

// Answers of the fixed boxes: every box is counted, the debugger question answered as set.
struct BoxAnswers
{
   // Counts Retry/Cancel boxes, one for each fatal assertion that reaches the hook.
   int retryBoxes = 0;
   int debuggerQuestions = 0;
   bool retry = true;
   // Answer to the debugger question: true gives IDOK, false gives IDCANCEL.
   bool useDebugger = false;
   // Full text of the latest debugger question, copied so it can be compared after the box call
   // has returned.
   std::string lastQuestion;
};
// Global because the hook is a plain function with no context argument. A death test's child
// changes its own copy, so each child statement that relies on these values resets them first.
BoxAnswers sAnswers;

// Message-box hook that tells the boxes apart by their buttons. Retry/Cancel is the assertion box,
// OK/Cancel with the debugger title is the follow-up question, and any other box is answered with
// OK and not counted.
int32_t answerBox(const char* message, const char* title, UINT type)
{
   // The mask keeps only the button bits, so icon or default-button flags in the type do not
   // disturb the comparison.
   if ((type & MB_TYPEMASK) == MB_RETRYCANCEL)
   {
      sAnswers.retryBoxes++;
      return sAnswers.retry ? IDRETRY : IDCANCEL;
   }
   // The title is compared as well, so another OK/Cancel box would not be counted as the debugger
   // question.
   if ((type & MB_TYPEMASK) == MB_OKCANCEL && std::strcmp(title, "Use debugger?") == 0)
   {
      sAnswers.debuggerQuestions++;
      sAnswers.lastQuestion = message;
      return sAnswers.useDebugger ? IDOK : IDCANCEL;
   }
   return IDOK;
}

// The kept log lines of the assertion type.
std::vector<ConsoleLogEntry> assertLines()
{
   ConsoleLogEntry* entries;
   U32 count;
   // The log must stay locked while the entries are walked, because the pointer and count describe
   // it only at this moment. Matching entries are copied out and the lock is released before
   // return, so a failing check in a test can't leave the log locked.
   Con::lockLog(entries, count);
   std::vector<ConsoleLogEntry> lines;
   for (U32 i = 0; i < count; i++)
      if (entries[i].mType == ConsoleLogEntry::Assert)
         lines.push_back(entries[i]);
   Con::unlockLog();
   return lines;
}

// Gives each handler test a running console, an empty log and asserts enabled, and afterwards
// removes the handler and the hook. Both are process-wide, so one left behind would change the
// tests that follow, including those that expect no handler.
class AssertHandler : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Comes first because the log and the variable set below belong to the console.
      EngineStart::startConsole();
      // Drops earlier log lines, so that tests can expect exactly one assertion line.
      Con::cls();
      // Clears what an earlier test may have left: DisableAssertsLeavesWarningsAlone sets the
      // variable in the test process itself, not in a child.
      Con::setVariable("$FP::DisableAsserts", "");
   }
   void TearDown() override
   {
      // Also runs after tests that created no handler in this process, or that already destroyed
      // it, so destroy() has to accept having nothing to remove.
      PlatformAssert::destroy();
      SetMessageBoxAnswerHook(nullptr);
   }
};
} // namespace

// Code that lays out data by these types depends on the exact widths, so a platform where a
// typedef differs fails here first.
TEST(FixedWidthTypes, HaveTheirSizes)
{
   EXPECT_EQ(sizeof(U8), 1u);
   EXPECT_EQ(sizeof(S16), 2u);
   EXPECT_EQ(sizeof(U32), 4u);
   EXPECT_EQ(sizeof(S64), 8u);
   EXPECT_EQ(sizeof(F32), 4u);
   EXPECT_EQ(sizeof(F64), 8u);
}

// Uses no fixture, so no handler is installed and the message goes straight to stderr. EXPECT_EXIT
// runs each statement in a child process and matches both its exit status and its stderr text.
TEST(AssertDeathTest, FatalKindsPrintAndExitWithStatusOneWithoutHandler)
{
   EXPECT_EXIT(AssertFatal(1 == 2, "sums are wrong"), testing::ExitedWithCode(1),
               "Fatal: \\(.*platformAssertTest.cpp @ [0-9]+\\) sums are wrong");
   // The message argument is itself a formatted scratch string, which shows that the text survives
   // until it is printed.
   EXPECT_EXIT(AssertISV(false, formatToScratch("value %d", 42)), testing::ExitedWithCode(1),
               "Fatal-ISV: \\(.* @ [0-9]+\\) value 42");
   // Calling processAssert directly fixes file and line, so the whole output can be matched,
   // including the newline before and after it. GeneralError is printed as "Unknown".
   EXPECT_EXIT(PlatformAssert::processAssert(PlatformAssert::GeneralError, "a.cpp", 3, "odd"),
               testing::ExitedWithCode(1), "\nUnknown: \\(a.cpp @ 3\\) odd\n");
}

// A warning doesn't end the process, so this runs without a child and reads stderr through the
// capture. The direct call returns true, the value that asks for the debugger.
TEST(Assert, WarningOnlyPrintsWithoutHandlerAndAsksForTheDebugger)
{
   testing::internal::CaptureStderr();
   AssertWarn(false, "just a warning");
   // The condition holds, so this message must not appear; the last find() below checks that.
   AssertWarn(true, "never printed");
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "w.cpp", 12, "direct"));
   std::string output = testing::internal::GetCapturedStderr();
   EXPECT_NE(output.find("Warning: ("), std::string::npos);
   EXPECT_NE(output.find("just a warning"), std::string::npos);
   EXPECT_NE(output.find("\nWarning: (w.cpp @ 12) direct\n"), std::string::npos);
   EXPECT_EQ(output.find("never printed"), std::string::npos);
   // The flag that marks an assertion in progress must be down again once processAssert has
   // returned.
   EXPECT_FALSE(PlatformAssert::processingAssert());
}

TEST(Assert, FormatToScratchCutsLongOutput)
{
   // 5000 characters are more than the scratch space takes: the result is cut to 4095, which with
   // the terminator makes 4096 bytes.
   std::string longText(5000, 'x');
   const char* text = formatToScratch("%s", longText.c_str());
   EXPECT_EQ(std::strlen(text), 4095u);
   // A later short call gives just its own text, with nothing left over from the long one. The
   // long result was measured before this call, since the scratch space may be used again.
   EXPECT_STREQ(formatToScratch("%d-%s", 7, "x"), "7-x");
}

TEST(Assert, TypeNames)
{
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::GeneralError), "Unknown");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Fatal_ISV), "Fatal-ISV");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Fatal), "Fatal");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Warning), "Warning");
}

// create() keeps a handler that is already installed and ignores the new one. The ignored one
// still belongs to the caller and is deleted here, while the installed one is left to destroy().
TEST_F(AssertHandler, CreateKeepsTheFirstHandler)
{
   RecordingAssert* first = new RecordingAssert(true);
   RecordingAssert* second = new RecordingAssert(true);
   PlatformAssert::create(first);
   PlatformAssert::create(second);
   delete second; // not taken
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "f.cpp", 1, "w"));
   EXPECT_FALSE(PlatformAssert::processingAssert());
   // TearDown calls destroy() a second time, so the call must be repeatable.
   PlatformAssert::destroy();
   EXPECT_FALSE(PlatformAssert::processingAssert());
}

TEST_F(AssertHandler, WarningPrintsAConsoleWarningAndShowsNoBox)
{
   // The handler would answer false, yet the result below is true: a warning's result doesn't come
   // from a box.
   RecordingAssert* handler = new RecordingAssert(false);
   PlatformAssert::create(handler);
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "src/w.cpp", 40, "careful"));
   EXPECT_TRUE(handler->boxes.empty());
   std::vector<ConsoleLogEntry> lines = assertLines();
   // ASSERT rather than EXPECT, because the lines below index the first entry.
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0].mLevel, U32(ConsoleLogEntry::Warning));
   EXPECT_STREQ(lines[0].mString, "Warning: (src/w.cpp @ 40) careful");
}

// The counterpart of the run without a handler: once one is installed, the same macro writes to
// the console log and no longer to stderr.
TEST_F(AssertHandler, AssertWarnMacroGoesThroughTheHandler)
{
   PlatformAssert::create(new RecordingAssert(false));
   testing::internal::CaptureStderr();
   AssertWarn(false, "through the console");
   EXPECT_EQ(testing::internal::GetCapturedStderr().find("through the console"), std::string::npos);
   std::vector<ConsoleLogEntry> lines = assertLines();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_NE(std::strstr(lines[0].mString, "through the console"), nullptr);
}

// The parent process can't look into the child's memory, only at its exit status and stderr. The
// first run therefore checks the status alone, and the later ones use a handler that prints what
// it was given.
TEST_F(AssertHandler, FatalIsvShowsAnOkBoxAndEndsTheProcess)
{
   EXPECT_EXIT(
      {
         RecordingAssert* handler = new RecordingAssert(false);
         PlatformAssert::create(handler);
         PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "src/v.cpp", 77, "broken");
      },
      testing::ExitedWithCode(1), "");

   // The box and the console line, seen from a handler that reports them before the end.
   class ReportingAssert : public PlatformAssert
   {
   public:
      bool showMessageBox(const char* title, const char* message, bool retry) override
      {
         // Reading the log from inside the box shows the order: the console line is already
         // written when the box opens.
         std::vector<ConsoleLogEntry> lines = assertLines();
         // With an empty log the level prints as 99 and the text as empty, so a missing line fails
         // the match instead of reading past the end of the vector.
         std::fprintf(stderr, "box [%s] [%s] retry=%d lines=%zu level=%u [%s]\n", title, message, retry ? 1 : 0,
                      lines.size(), lines.empty() ? 99u : lines[0].mLevel, lines.empty() ? "" : lines[0].mString);
         // The answer makes no difference here: the box has no Retry, and the process ends with
         // status 1.
         return false;
      }
   };
   EXPECT_EXIT(
      {
         PlatformAssert::create(new ReportingAssert);
         PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "src/v.cpp", 77, "broken");
      },
      testing::ExitedWithCode(1),
      "box \\[Fatal-ISV: \\(src/v.cpp @ 77\\)\\] \\[broken\\] retry=0 lines=1 level=2 "
      "\\[Fatal-ISV: \\(src/v.cpp @ 77\\) broken\\]");
   EXPECT_EXIT(
      {
         PlatformAssert::create(new ReportingAssert);
         PlatformAssert::processAssert(PlatformAssert::GeneralError, "u.cpp", 5, "what");
      },
      testing::ExitedWithCode(1), "box \\[Unknown: \\(u.cpp @ 5\\)\\] \\[what\\] retry=0");
}

TEST_F(AssertHandler, DefaultBoxOfAFatalIsvEndsTheProcess)
{
   // The default handler's OK box: without a window its title and text go to stderr.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         AssertISV(false, "no way on");
      },
      testing::ExitedWithCode(1), "Fatal-ISV: \\(.*platformAssertTest.cpp @ [0-9]+\\)\nno way on");
}

// Both fatal kinds must end with status 1. A box shown by mistake would end the child with status
// 7 and fail the check. The variable is set inside the child, so the test process keeps its own
// value.
TEST_F(AssertHandler, DisableAssertsEndsTheProcessWithoutABox)
{
   EXPECT_EXIT(
      {
         Con::setBoolVariable("$FP::DisableAsserts", true);
         PlatformAssert::create(new NoBoxAssert);
         PlatformAssert::processAssert(PlatformAssert::Fatal_ISV, "d.cpp", 9, "disabled");
      },
      testing::ExitedWithCode(1), "");
   EXPECT_EXIT(
      {
         Con::setBoolVariable("$FP::DisableAsserts", true);
         PlatformAssert::create(new NoBoxAssert);
         PlatformAssert::processAssert(PlatformAssert::Fatal, "d.cpp", 9, "disabled");
      },
      testing::ExitedWithCode(1), "");
}

// Runs in the test process itself, so a box shown here would end the whole test run with status 7.
TEST_F(AssertHandler, DisableAssertsLeavesWarningsAlone)
{
   Con::setBoolVariable("$FP::DisableAsserts", true);
   PlatformAssert::create(new NoBoxAssert);
   EXPECT_TRUE(PlatformAssert::processAssert(PlatformAssert::Warning, "d.cpp", 9, "only a warning"));
}

TEST_F(AssertHandler, FatalOffersRetryAndCancelEndsTheProcess)
{
   // The hook answers the Retry/Cancel box with IDCANCEL, which must end the process. The second
   // run sets no hook, so the default answer applies and the box text appears on stderr.
   EXPECT_EXIT(
      {
         sAnswers = BoxAnswers();
         sAnswers.retry = false;
         SetMessageBoxAnswerHook(answerBox);
         PlatformAssert::create();
         PlatformAssert::processAssert(PlatformAssert::Fatal, "r.cpp", 1, "cancelled");
      },
      testing::ExitedWithCode(1), "");
   // The default answer of a box nobody can see is Cancel.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         PlatformAssert::processAssert(PlatformAssert::Fatal, "r.cpp", 2, "unanswered");
      },
      testing::ExitedWithCode(1), "Fatal: \\(r.cpp @ 2\\)\nunanswered");
}

TEST_F(AssertHandler, RetryAsksTheDebuggerQuestionOnceAndReusesTheAnswer)
{
   // The question is asked once per process, so each run happens in a child of its own.
   for (bool useDebugger : {false, true})
   {
      // The child checks everything itself and reports by status: 0 if all holds, 2 otherwise.
      // With useDebugger false, the first call returns false, the set answer turns to true, and
      // the second call must still return false. Two Retry boxes and one question are expected.
      EXPECT_EXIT(
         {
            sAnswers = BoxAnswers();
            sAnswers.useDebugger = useDebugger;
            SetMessageBoxAnswerHook(answerBox);
            PlatformAssert::create();
            bool first = PlatformAssert::processAssert(PlatformAssert::Fatal, "r.cpp", 1, "first");
            sAnswers.useDebugger = !useDebugger; // a second question would get the other answer
            bool second = PlatformAssert::processAssert(PlatformAssert::Fatal, "r.cpp", 2, "second");
            const bool askedOnce = sAnswers.retryBoxes == 2 && sAnswers.debuggerQuestions == 1;
            const bool sameAnswer = first == useDebugger && second == useDebugger;
            const bool text = sAnswers.lastQuestion ==
                              "Halvix has encountered an assertion with message\n\nfirst\n\nWould you like to use "
                              "the debugger? If you cancel, you won't be asked again until you restart Halvix.";
            std::_Exit(askedOnce && sameAnswer && text && !PlatformAssert::processingAssert() ? 0 : 2);
         },
         testing::ExitedWithCode(0), "");
   }
}

// Checks an assertion raised while another is being handled. The inner warning must return
// normally with true, and the outer call must still finish and leave the processing flag down.
TEST_F(AssertHandler, ReentryIsHandledAndClearsTheFlag)
{
   // A handler whose box raises a warning: the inner check runs while the outer is handled.
   class NestingAssert : public PlatformAssert
   {
   public:
      bool showMessageBox(const char*, const char*, bool) override
      {
         // Read before the inner call, so it shows the state set by the outer assertion alone.
         sawProcessing = PlatformAssert::processingAssert();
         innerResult = PlatformAssert::processAssert(PlatformAssert::Warning, "n.cpp", 2, "inner");
         return true;
      }
      bool sawProcessing = false;
      bool innerResult = false;
   };
   // Returning true from the box means Retry, which may lead to the debugger question; the hook
   // answers that with Cancel. The handler stays installed after processAssert, so its fields can
   // be read afterwards.
   EXPECT_EXIT(
      {
         sAnswers = BoxAnswers();
         SetMessageBoxAnswerHook(answerBox);
         NestingAssert* handler = new NestingAssert;
         PlatformAssert::create(handler);
         PlatformAssert::processAssert(PlatformAssert::Fatal, "n.cpp", 1, "outer");
         std::_Exit(handler->sawProcessing && handler->innerResult && !PlatformAssert::processingAssert() ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}
