// The message queue: posting from another thread wakes a waiting pump, messages come out in
// posting order with the quit message last, and waiting ends at its timeout.
#include <gtest/gtest.h>

#include <thread>

#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

namespace
{
// Tests run in one process share the queue, so a message left behind by one would be taken for
// another's. Each test therefore calls this first. No window and a 0, 0 range let any message
// through, and PM_REMOVE is what lets the loop come to an end.
void drain()
{
   MSG message;
   while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
   {
   }
}

TEST(MessageQueue, APostFromAnotherThreadWakesTheWaitingPump)
{
   drain();
   // The 50 ms pause gives the main thread time to be inside its wait when the post comes.
   std::thread poster([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      PostMessage(nullptr, WM_COMMAND, 42, 7);
   });
   const BOOL woke = WaitMessageTimeout(10000);
   // Joined before the assertion, because a failed ASSERT_TRUE returns at once and destroying a
   // joinable std::thread terminates the process.
   poster.join();
   ASSERT_TRUE(woke);
   MSG message;
   ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
   EXPECT_EQ(message.message, WM_COMMAND);
   EXPECT_EQ(message.wParam, 42u);
   EXPECT_EQ(message.lParam, 7);
}

TEST(MessageQueue, WaitingEndsAtItsTimeoutWhenNothingComes)
{
   drain();
   EXPECT_FALSE(WaitMessageTimeout(30));
}

TEST(MessageQueue, MessagesComeInPostingOrderAndTheQuitMessageLast)
{
   drain();
   // Posted before the three commands, so plain posting order would bring it out first.
   PostQuitMessage(3);
   for (UINT i = 0; i < 3; i++)
      ASSERT_TRUE(PostMessage(nullptr, WM_COMMAND, i, 0));
   MSG message;
   // PM_NOREMOVE only looks: message 0 stays queued and the loop below still starts at 0.
   ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
   EXPECT_EQ(message.wParam, 0u);
   for (UINT i = 0; i < 3; i++)
   {
      ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
      EXPECT_EQ(message.message, WM_COMMAND);
      EXPECT_EQ(message.wParam, i);
   }
   ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
   EXPECT_EQ(message.message, WM_QUIT);
   EXPECT_EQ(message.wParam, 3u);
   EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

LRESULT countingProcedure(HWND, UINT message, WPARAM, LPARAM)
{
   // The 5 lets the test tell that DispatchMessage hands back this procedure's own answer.
   return message == WM_COMMAND ? 5 : 0;
}

TEST(MessageQueue, WindowsTakeTheirMessagesAndRefuseThemOnceDestroyed)
{
   drain();
   WNDCLASS windowClass = {};
   windowClass.lpfnWndProc = countingProcedure;
   windowClass.lpszClassName = "Queue Test Class";
   ASSERT_TRUE(RegisterClass(&windowClass));
   // A class name can be registered only once.
   EXPECT_FALSE(RegisterClass(&windowClass));
   HWND window = CreateWindowEx(0, "Queue Test Class", "queue", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
   ASSERT_TRUE(window);
   EXPECT_FALSE(CreateWindowEx(0, "No Such Class", "", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr));

   ASSERT_TRUE(PostMessage(window, WM_COMMAND, 0, 0));
   MSG message;
   ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
   EXPECT_EQ(message.hwnd, window);
   EXPECT_EQ(DispatchMessage(&message), 5);

   // Destroyed before its class is unregistered, as a class with a living window cannot be.
   EXPECT_TRUE(DestroyWindow(window));
   EXPECT_FALSE(IsWindow(window));
   EXPECT_FALSE(PostMessage(window, WM_COMMAND, 0, 0));
   EXPECT_TRUE(UnregisterClass("Queue Test Class", nullptr));
}
} // namespace
