// The Win32-shaped types and numeric constants the platform layer is written against: handles,
// message records, rectangles, window classes, window messages, styles and virtual-key codes.
// The values are the ones the Windows interfaces use, so message parameters keep their layouts.
#pragma once

#include <cstdint>

typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int32_t BOOL;
typedef uint16_t WCHAR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// A window: an object of this layer, created by CreateWindowEx.
struct WinWindow;
typedef WinWindow* HWND;
// A menu bar; no menu exists until menus are attached to the window.
struct WinMenu;
typedef WinMenu* HMENU;
// The program instance, icons and cursors are only carried along in window classes.
typedef void* HINSTANCE;
typedef void* HICON;
typedef void* HCURSOR;
// A solid colour that fills a window's background.
struct WinBrush
{
   uint8_t red;
   uint8_t green;
   uint8_t blue;
};
typedef const WinBrush* HBRUSH;
// An input-method context.
typedef void* HIMC;

typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct POINT
{
   int32_t x;
   int32_t y;
};

struct RECT
{
   int32_t left;
   int32_t top;
   int32_t right;
   int32_t bottom;
};

struct MSG
{
   HWND hwnd;
   UINT message;
   WPARAM wParam;
   LPARAM lParam;
   DWORD time;
   POINT pt;
};

// Class names are UTF-8 here.
struct WNDCLASS
{
   UINT style;
   WNDPROC lpfnWndProc;
   HINSTANCE hInstance;
   HICON hIcon;
   HCURSOR hCursor;
   HBRUSH hbrBackground;
   const char* lpszClassName;
};

struct MINMAXINFO
{
   POINT ptReserved;
   POINT ptMaxSize;
   POINT ptMaxPosition;
   POINT ptMinTrackSize;
   POINT ptMaxTrackSize;
};

struct TRACKMOUSEEVENT
{
   DWORD cbSize;
   DWORD dwFlags;
   HWND hwndTrack;
   DWORD dwHoverTime;
};

// Parameter packing.
constexpr WORD LOWORD(uintptr_t value) { return WORD(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return WORD((value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int32_t low, int32_t high) { return LPARAM(uint32_t(WORD(low)) | (uint32_t(WORD(high)) << 16)); }

// Window messages.
enum : UINT
{
   WM_NULL = 0x0000,
   WM_DESTROY = 0x0002,
   WM_MOVE = 0x0003,
   WM_SIZE = 0x0005,
   WM_ACTIVATE = 0x0006,
   WM_SETFOCUS = 0x0007,
   WM_KILLFOCUS = 0x0008,
   WM_PAINT = 0x000F,
   WM_CLOSE = 0x0010,
   WM_QUIT = 0x0012,
   WM_ERASEBKGND = 0x0014,
   WM_ACTIVATEAPP = 0x001C,
   WM_GETMINMAXINFO = 0x0024,
   WM_INPUTLANGCHANGE = 0x0051,
   WM_NCMOUSEMOVE = 0x00A0,
   WM_KEYDOWN = 0x0100,
   WM_KEYUP = 0x0101,
   WM_CHAR = 0x0102,
   WM_SYSKEYDOWN = 0x0104,
   WM_SYSKEYUP = 0x0105,
   WM_SYSCHAR = 0x0106,
   WM_IME_STARTCOMPOSITION = 0x010D,
   WM_IME_COMPOSITION = 0x010F,
   WM_COMMAND = 0x0111,
   WM_SYSCOMMAND = 0x0112,
   WM_MENUSELECT = 0x011F,
   WM_MOUSEMOVE = 0x0200,
   WM_LBUTTONDOWN = 0x0201,
   WM_LBUTTONUP = 0x0202,
   WM_RBUTTONDOWN = 0x0204,
   WM_RBUTTONUP = 0x0205,
   WM_MBUTTONDOWN = 0x0207,
   WM_MBUTTONUP = 0x0208,
   WM_MOUSEWHEEL = 0x020A,
   WM_POWERBROADCAST = 0x0218,
   WM_IME_SETCONTEXT = 0x0281,
   WM_IME_CHAR = 0x0286,
   WM_MOUSELEAVE = 0x02A3,
   MM_MCINOTIFY = 0x03B9,
};

// WM_SIZE kinds, WM_ACTIVATE states, system commands and power notices.
enum : WPARAM
{
   SIZE_RESTORED = 0,
   SIZE_MINIMIZED = 1,
   SIZE_MAXIMIZED = 2,
   WA_INACTIVE = 0,
   WA_ACTIVE = 1,
   WA_CLICKACTIVE = 2,
   SC_KEYMENU = 0xF100,
   SC_SCREENSAVE = 0xF140,
   SC_MONITORPOWER = 0xF170,
   PBT_APMQUERYSUSPEND = 0x0000,
};
// A power broadcast's answer that refuses a suspend.
constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

// Mouse-button flags in the wParam of mouse messages.
enum : WPARAM
{
   MK_LBUTTON = 0x0001,
   MK_RBUTTON = 0x0002,
   MK_SHIFT = 0x0004,
   MK_CONTROL = 0x0008,
   MK_MBUTTON = 0x0010,
};
constexpr int32_t WHEEL_DELTA = 120;

// Key-message lParam fields.
enum : uint32_t
{
   KF_SCANCODE_SHIFT = 16,
   KF_EXTENDED_BIT = 1u << 24,
   KF_ALTDOWN_BIT = 1u << 29,
   KF_REPEAT_BIT = 1u << 30,
   KF_UP_BIT = 1u << 31,
};

// Window styles.
enum : DWORD
{
   WS_POPUP = 0x80000000,
   WS_CLIPSIBLINGS = 0x04000000,
   WS_CLIPCHILDREN = 0x02000000,
   WS_MAXIMIZE = 0x01000000,
   WS_CAPTION = 0x00C00000,
   WS_SYSMENU = 0x00080000,
   WS_MINIMIZEBOX = 0x00020000,
};

// ShowWindow commands.
enum : int32_t
{
   SW_HIDE = 0,
   SW_SHOWNORMAL = 1,
   SW_SHOWMAXIMIZED = 3,
   SW_SHOW = 5,
   SW_MINIMIZE = 6,
   SW_RESTORE = 9,
};

// PeekMessage options.
enum : UINT
{
   PM_NOREMOVE = 0,
   PM_REMOVE = 1,
};

// TrackMouseEvent flags.
enum : DWORD
{
   TME_LEAVE = 0x00000002,
};

// SetWindowPos flags.
enum : UINT
{
   SWP_NOSIZE = 0x0001,
   SWP_NOMOVE = 0x0002,
   SWP_NOZORDER = 0x0004,
};

// GetSystemMetrics and SystemParametersInfo indexes.
enum : int32_t
{
   SM_CXDOUBLECLK = 36,
   SM_CYDOUBLECLK = 37,
   SM_DBCSENABLED = 42,
};
enum : UINT
{
   SPI_GETWORKAREA = 0x0030,
};

// Stock brushes.
enum : int32_t
{
   GRAY_BRUSH = 2,
   BLACK_BRUSH = 4,
};

// MapVirtualKey kinds.
enum : UINT
{
   MAPVK_VK_TO_VSC = 0,
   MAPVK_VSC_TO_VK = 1,
};

// Virtual-key codes.
enum : BYTE
{
   VK_BACK = 0x08,
   VK_TAB = 0x09,
   VK_RETURN = 0x0D,
   VK_SHIFT = 0x10,
   VK_CONTROL = 0x11,
   VK_MENU = 0x12,
   VK_PAUSE = 0x13,
   VK_CAPITAL = 0x14,
   VK_ESCAPE = 0x1B,
   VK_SPACE = 0x20,
   VK_PRIOR = 0x21,
   VK_NEXT = 0x22,
   VK_END = 0x23,
   VK_HOME = 0x24,
   VK_LEFT = 0x25,
   VK_UP = 0x26,
   VK_RIGHT = 0x27,
   VK_DOWN = 0x28,
   VK_SNAPSHOT = 0x2C,
   VK_INSERT = 0x2D,
   VK_DELETE = 0x2E,
   VK_LWIN = 0x5B,
   VK_RWIN = 0x5C,
   VK_APPS = 0x5D,
   VK_NUMPAD0 = 0x60,
   VK_MULTIPLY = 0x6A,
   VK_ADD = 0x6B,
   VK_SEPARATOR = 0x6C,
   VK_SUBTRACT = 0x6D,
   VK_DECIMAL = 0x6E,
   VK_DIVIDE = 0x6F,
   VK_F1 = 0x70,
   VK_F10 = 0x79,
   VK_F13 = 0x7C,
   VK_NUMLOCK = 0x90,
   VK_SCROLL = 0x91,
   VK_LSHIFT = 0xA0,
   VK_RSHIFT = 0xA1,
   VK_LCONTROL = 0xA2,
   VK_RCONTROL = 0xA3,
   VK_LMENU = 0xA4,
   VK_RMENU = 0xA5,
   VK_OEM_1 = 0xBA,
   VK_OEM_PLUS = 0xBB,
   VK_OEM_COMMA = 0xBC,
   VK_OEM_MINUS = 0xBD,
   VK_OEM_PERIOD = 0xBE,
   VK_OEM_2 = 0xBF,
   VK_OEM_3 = 0xC0,
   VK_OEM_4 = 0xDB,
   VK_OEM_5 = 0xDC,
   VK_OEM_6 = 0xDD,
   VK_OEM_7 = 0xDE,
   VK_OEM_102 = 0xE2,
   VK_PROCESSKEY = 0xE5,
};
