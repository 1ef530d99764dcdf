// The desktop services on a real X server: pointer shapes and the cursor stack, the clipboard,
// and a message box answered by a key press.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "platformWin32/cursorManager.h"
#include "platformWin32/platformClipboard.h"
#include "platformWin32/platformCursor.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winWindowCreation.h"
#include "support/engineStart.h"
#include "support/windowTestSupport.h"
#include "winapi/winClipboard.h"
#include "winapi/winCursor.h"
#include "winapi/winMessageBox.h"
#include "winapi/winMessages.h"
#include "winapi/winWindow.h"

// Xlib's macros (None, Bool, Status) would clash with the engine's headers above.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The window's title (its UTF-8 _NET_WM_NAME, which is all SDL's boxes set).
std::string titleOf(Display* display, Window window)
{
   Atom type;
   int format;
   unsigned long count, remaining;
   unsigned char* data = nullptr;
   std::string title;
   if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                          XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                          &data) == Success &&
       data)
      title.assign(reinterpret_cast<const char*>(data), count);
   if (data)
      XFree(data);
   return title;
}

// The first mapped top-level window with that title; 0 when there is none.
Window findWindow(Display* display, const char* title)
{
   Window root, parent, *children = nullptr;
   unsigned int count = 0;
   Window found = 0;
   if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
      return 0;
   for (unsigned int i = 0; i < count && !found; i++)
   {
      XWindowAttributes attributes;
      if (titleOf(display, children[i]) == title && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable)
         found = children[i];
   }
   if (children)
      XFree(children);
   return found;
}

// Gives the window the keyboard focus and presses Return, as a person would, for as long as it
// runs. A box can be mapped before it takes keys, a loaded machine may drop a press, and the
// box of an earlier case may still be on the screen: Return is pressed every 100 ms while a
// window of the title is shown. No count of presses: a loaded machine can take long to give the
// box the focus, and a box left unanswered only holds the test up to its time limit.
[[noreturn]] void pressReturnIn(const char* title)
{
   Display* display = XOpenDisplay(nullptr);
   if (!display)
      _exit(1);
   for (;;)
   {
      if (Window window = findWindow(display, title))
      {
         XSetInputFocus(display, window, RevertToParent, CurrentTime);
         XSync(display, False);
         std::system("xdotool key Return");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
   }
}

// Presses Return in the box from a process of its own while it lives. Not from a thread: the
// message box forks to show itself, and a fork taken while another thread held one of the X
// library's locks left the box's process waiting on that lock for ever.
class ReturnPresser
{
public:
   explicit ReturnPresser(const char* title) : mPid(fork())
   {
      if (mPid == 0)
      {
         prctl(PR_SET_PDEATHSIG, SIGKILL);
         pressReturnIn(title);
      }
   }
   ~ReturnPresser()
   {
      if (mPid <= 0)
         return;
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
   }
   ReturnPresser(const ReturnPresser&) = delete;
   ReturnPresser& operator=(const ReturnPresser&) = delete;

private:
   pid_t mPid;
};

class CursorStack : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      ASSERT_TRUE(Input::createCursorManager());
   }
   void TearDown() override { Input::destroyCursorManager(); }

   static std::vector<S32> stack()
   {
      const Vector<S32>& cursors = Input::getCursorManager()->getCursors();
      return std::vector<S32>(cursors.begin(), cursors.end());
   }
   static void call(std::initializer_list<const char*> args)
   {
      std::vector<const char*> argv(args);
      Con::execute(S32(argv.size()), argv.data());
   }
};
} // namespace

TEST_F(CursorStack, ShapesArePushedByNameAndTheArrowIsNeverPopped)
{
   ASSERT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr);
   EXPECT_EQ(stack(), std::vector<S32>{0});
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
   call({"inputPushCursor", "IBEAM"});
   EXPECT_EQ(stack(), (std::vector<S32>{0, 6}));
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
   call({"inputPushCursor", "ResizeNWSE"});
   call({"inputPushCursor", "no such shape"});
   EXPECT_EQ(stack(), (std::vector<S32>{0, 6, 8, 0}));
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
   call({"inputPopCursor"});
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZENWSE));
   for (int i = 0; i < 5; i++)
      call({"inputPopCursor"});
   EXPECT_EQ(stack(), std::vector<S32>{0});
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(CursorStack, ShapeIdsOutsideTheTableChangeNothing)
{
   Platform::setCursorShape(9);
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
   Platform::setCursorShape(12);
   Input::getCursorManager()->changeCursor(-1);
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
   // Shapes this system lacks show the arrow.
   Platform::setCursorShape(10);
   EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
   EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
}

TEST(DesktopPointer, ThePointerIsPlacedInTheWindowsClientCoordinates)
{
   WindowTest::resetWindowState();
   Platform::init();
   winState.appWindow = Platform::createMainWindow(400, 300, false);
   ASSERT_TRUE(winState.appWindow);
   ShowWindow(winState.appWindow, SW_SHOW);
   MSG message;
   for (int i = 0; i < 30; i++)
   {
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
         DispatchMessage(&message);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   for (const POINT target : {POINT{10, 20}, POINT{250, 140}})
   {
      Platform::setCursorPosition(target.x, target.y);
      POINT expected = target;
      ASSERT_TRUE(ClientToScreen(winState.appWindow, &expected));
      POINT pointer = {};
      ASSERT_TRUE(GetCursorPos(&pointer));
      EXPECT_EQ(pointer.x, expected.x);
      EXPECT_EQ(pointer.y, expected.y);
   }
   const S32 shown = ShowCursor(TRUE) - 1;
   ShowCursor(FALSE);
   Platform::showCursor(false);
   EXPECT_EQ(ShowCursor(TRUE), shown);
   Platform::shutdown();
}

TEST(DesktopClipboard, TextRoundTripsThroughTheXServer)
{
   EngineStart::startConsole();
   ASSERT_TRUE(Platform::setClipboard("h\xC3\xA9llo"));
   EXPECT_STREQ(Platform::getClipboard(), "h\xC3\xA9llo");
   // The clipboard opens once at a time.
   ASSERT_TRUE(OpenClipboard(nullptr));
   EXPECT_FALSE(OpenClipboard(nullptr));
   EXPECT_STREQ(Platform::getClipboard(), "");
   EXPECT_TRUE(CloseClipboard());
}

TEST(DesktopMessageBox, ARealBoxIsAnsweredByItsDefaultKey)
{
   // Return chooses the box's first button: OK, Yes or Retry.
   struct Case
   {
      UINT type;
      int32_t answer;
   };
   for (const Case& c : {Case{MB_OKCANCEL, IDOK}, Case{MB_YESNO, IDYES}, Case{MB_RETRYCANCEL, IDRETRY}})
   {
      SCOPED_TRACE(c.type);
      ReturnPresser presser("Desktop box");
      EXPECT_EQ(MessageBox(nullptr, "Press Return to answer.", "Desktop box", c.type | MB_ICONQUESTION), c.answer);
   }
}
