// Message boxes owned by the main window: the back end of the three fixed boxes every layer
// shows, and the box of the script function messageBox with its button sets, icons and answers
// by name.
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/unicode.h"
#include "platform/platformMessageBox.h"
#include "platform/platformString.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/scriptMessageBox.h"
#include "winapi/winMessageBox.h"
#include "winapi/winWindow.h"

namespace
{
// The fixed boxes' limits, in UTF-16 units with the terminator.
constexpr U32 FixedTitleLength = 512;
constexpr U32 FixedMessageLength = 1024;

// The text cut to at most length - 1 UTF-16 units, as UTF-8 (up to three bytes a unit).
template <U32 Length> struct CutText
{
   char utf8[Length * 3];

   explicit CutText(const char* text)
   {
      UTF16 units[Length];
      convertUTF8toUTF16(reinterpret_cast<const UTF8*>(text ? text : ""), units, Length);
      convertUTF16toUTF8(units, reinterpret_cast<UTF8*>(utf8), sizeof(utf8));
   }
};

// The fixed boxes: the pointer shown, the information icon, brought to the front and modal to
// the whole program.
S32 showFixedBox(const char* title, const char* message, UINT buttons)
{
   const CutText<FixedTitleLength> cutTitle(title);
   const CutText<FixedMessageLength> cutMessage(message);
   ShowCursor(TRUE);
   return MessageBox(winState.appWindow, cutMessage.utf8, cutTitle.utf8,
                     buttons | MB_ICONINFORMATION | MB_SETFOREGROUND | MB_TASKMODAL);
}

struct NamedValue
{
   const char* name;
   S32 value;
};

constexpr NamedValue ButtonNames[] = {
   {"Ok", Platform::MBOk},
   {"OkCancel", Platform::MBOkCancel},
   {"RetryCancel", Platform::MBRetryCancel},
   {"SaveDontSave", Platform::MBSaveDontSave},
   {"SaveDontSaveCancel", Platform::MBSaveDontSaveCancel},
};
constexpr NamedValue IconNames[] = {
   {"Warning", Platform::MIWarning},
   {"Information", Platform::MIInformation},
   {"Question", Platform::MIQuestion},
   {"Stop", Platform::MIStop},
};
constexpr UINT WindowsButtons[] = {MB_OK, MB_OKCANCEL, MB_RETRYCANCEL, MB_YESNO, MB_YESNOCANCEL};
constexpr UINT WindowsIcons[] = {MB_ICONEXCLAMATION, MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONHAND};

template <size_t Count> S32 valueOfName(const NamedValue (&table)[Count], const char* name, S32 absent)
{
   for (const NamedValue& entry : table)
      if (name && strCompareNoCase(entry.name, name) == 0)
         return entry.value;
   return absent;
}

Platform::MessageBoxResult resultOf(S32 answer)
{
   switch (answer)
   {
   case IDOK:
   case IDYES:
      return Platform::MROk;
   case IDCANCEL:
      return Platform::MRCancel;
   case IDRETRY:
      return Platform::MRRetry;
   case IDNO:
      return Platform::MRDontSave;
   default:
      return Platform::MRNone;
   }
}
} // namespace

namespace
{
bool reachesUser()
{
   // The console's variables are the main thread's; another thread only asks the window layer.
   if (Con::isActive() && Con::isMainThread() && Con::getBoolVariable("$Server::Dedicated"))
      return false;
   return MessageBoxReachesUser();
}

bool showFixed(Platform::FixedMessageBox box, const char* title, const char* message)
{
   switch (box)
   {
   case Platform::FixedOk:
      showFixedBox(title, message, MB_OK);
      return true;
   case Platform::FixedOkCancel:
      return showFixedBox(title, message, MB_OKCANCEL) == IDOK;
   case Platform::FixedRetryCancel:
      return showFixedBox(title, message, MB_RETRYCANCEL) == IDRETRY;
   }
   return false;
}

// Installed as the program loads, so that an assertion raised at any time reaches a person.
constexpr Platform::MessageBoxBackEnd WindowBoxes = {reachesUser, showFixed};
const bool sWindowBoxesInstalled = (Platform::setMessageBoxBackEnd(&WindowBoxes), true);
} // namespace

Platform::MessageBoxResult Platform::messageBox(const char* title, const char* message, MessageBoxButtons buttons,
                                                MessageBoxIcon icon)
{
   const bool wasElsewhere = winState.pointerElsewhere;
   winState.pointerElsewhere = true;
   const UINT type = WindowsButtons[U32(buttons) < 5 ? buttons : MBOkCancel] |
                     WindowsIcons[U32(icon) < 4 ? icon : MIInformation];
   const S32 answer = MessageBox(winState.appWindow, message ? message : "", title ? title : "", type);
   winState.pointerElsewhere = wasElsewhere;
   return resultOf(answer);
}

ConsoleFunction(messageBox, S32, 3, 5,
                "(title, message[, buttons[, icon]]) Pops up a message box with the buttons (Ok, OkCancel, "
                "RetryCancel, SaveDontSave or SaveDontSaveCancel) and the icon (Warning, Information, Question or "
                "Stop).\n"
                "@return The answer: $MROk, $MRCancel, $MRRetry or $MRDontSave.")
{
   const S32 buttons = valueOfName(ButtonNames, argc > 3 ? argv[3] : nullptr, Platform::MBOkCancel);
   const S32 icon = valueOfName(IconNames, argc > 4 ? argv[4] : nullptr, Platform::MIInformation);
   return Platform::messageBox(argv[1], argv[2], Platform::MessageBoxButtons(buttons), Platform::MessageBoxIcon(icon));
}
