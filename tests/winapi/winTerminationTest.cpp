// Termination signals: one becomes the quit message once, after the messages already queued; a
// second ends the process at once; a signal the program was started with ignored stays ignored.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "winapi/winMessages.h"
#include "winapi/winTermination.h"

namespace
{
void drainMessages()
{
   MSG message;
   while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
   {
   }
}

// 0 when the signal came as the quit message (code 0) right after the message queued before it,
// and once only; otherwise the number of the first check that failed.
int quitMessageOrder(int signalNumber)
{
   EnableTerminationRequests();
   drainMessages();
   PostMessage(nullptr, WM_MOVE, 1, 2);
   raise(signalNumber);
   MSG message;
   if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) || message.message != WM_MOVE)
      return 1;
   if (!PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) || message.message != WM_QUIT || message.wParam != 0)
      return 2;
   if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
      return 3;
   return 0;
}
} // namespace

// Each signal in a process of its own: a second one would end the process.
TEST(TerminationRequestsDeathTest, ASignalBecomesTheQuitMessageOnceAfterTheQueuedMessages)
{
   for (int signalNumber : {SIGINT, SIGTERM})
      EXPECT_EXIT(_exit(quitMessageOrder(signalNumber)), testing::ExitedWithCode(0), "") << signalNumber;
}

TEST(TerminationRequestsDeathTest, TheSecondSignalEndsTheProcessAtOnce)
{
   for (int signalNumber : {SIGINT, SIGTERM})
   {
      EXPECT_EXIT(
         {
            EnableTerminationRequests();
            raise(signalNumber);
            std::fputs("the first signal asked\n", stderr);
            raise(signalNumber);
            _exit(0);
         },
         testing::KilledBySignal(signalNumber), "the first signal asked")
         << signalNumber;
   }
}

TEST(TerminationRequestsDeathTest, ASignalStartedIgnoredStaysIgnored)
{
   EXPECT_EXIT(
      {
         signal(SIGTERM, SIG_IGN);
         EnableTerminationRequests();
         drainMessages();
         raise(SIGTERM);
         MSG message;
         _exit(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE) ? 1 : 7);
      },
      testing::ExitedWithCode(7), "");
}
