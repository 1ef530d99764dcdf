// Message boxes over Sdl::ShowMessageBox, with the buttons of each Windows button set.
#include "winapi/winMessageBox.h"
#include "winapi/winTermination.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "winapi/sdlBackend.h"

namespace
{
// Turns a Windows-style message box request into an SDL box and the chosen button back into a
// Windows answer. An installed hook answers first, before the display or SDL is asked. Otherwise
// the type picks a row of the button table, which gives the buttons, their keys and the answer of
// a box nobody answers. That last answer, with the text on stderr, also serves when video does not
// start or SDL fails to show the box.
MessageBoxAnswerHook sAnswerHook = nullptr;

struct ButtonSet
{
   UINT type;
   // Answers from left to right; 0 ends the set.
   int32_t answers[3];
   // The answer of Return and of Escape.
   int32_t returnAnswer;
   int32_t escapeAnswer;
};

constexpr ButtonSet ButtonSets[] = {
   {MB_OK, {IDOK, 0, 0}, IDOK, IDOK},
   {MB_OKCANCEL, {IDOK, IDCANCEL, 0}, IDOK, IDCANCEL},
   {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES, IDCANCEL},
   {MB_YESNO, {IDYES, IDNO, 0}, IDYES, IDNO},
   {MB_RETRYCANCEL, {IDRETRY, IDCANCEL, 0}, IDRETRY, IDCANCEL},
};

const ButtonSet& buttonSetOf(UINT type)
{
   // Only the low four bits count: MB_YESNO with MB_ICONHAND is 0x14, which masks to 4 and finds
   // the Yes/No row. A type without a row, such as 2, gets the first one, a lone OK.
   for (const ButtonSet& set : ButtonSets)
      if (set.type == (type & MB_TYPEMASK))
         return set;
   return ButtonSets[0];
}

const char* buttonText(int32_t answer)
{
   switch (answer)
   {
   case IDOK:
      return "OK";
   case IDCANCEL:
      return "Cancel";
   case IDRETRY:
      return "Retry";
   case IDYES:
      return "Yes";
   default:
      return "No";
   }
}

uint32_t iconFlags(UINT type)
{
   switch (type & MB_ICONMASK)
   {
   case MB_ICONHAND:
      return SDL_MESSAGEBOX_ERROR;
   case MB_ICONEXCLAMATION:
      return SDL_MESSAGEBOX_WARNING;
   default:
      return SDL_MESSAGEBOX_INFORMATION;
   }
}

bool isMarkedUnattended()
{
   const char* mark = std::getenv("QUORREL_UNATTENDED");
   return mark && mark[0] && std::strcmp(mark, "0") != 0;
}

// The box with no one to show it to: its text on stderr, answered as a box closed without a
// choice.
int32_t answerWithoutDisplay(const char* text, const char* caption, const ButtonSet& set)
{
   std::fprintf(stderr, "%s\n%s\n", caption, text);
   std::fflush(stderr);
   return set.escapeAnswer;
}
} // namespace

bool MessageBoxReachesUser()
{
   return sAnswerHook || (SdlBackend::hasDisplay() && !isMarkedUnattended());
}

void SetMessageBoxAnswerHook(MessageBoxAnswerHook hook)
{
   sAnswerHook = hook;
}

int32_t MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
   text = text ? text : "";
   caption = caption ? caption : "";
   if (sAnswerHook)
      return sAnswerHook(text, caption, type);
   const ButtonSet& set = buttonSetOf(type);
   if (!MessageBoxReachesUser() || !SdlBackend::startVideo())
      return answerWithoutDisplay(text, caption, set);

   SDL_MessageBoxButtonData buttons[3];
   int count = 0;
   // A set of three answers has no closing 0 and ends with the array. The single button of MB_OK
   // takes both key flags.
   for (int32_t answer : set.answers)
   {
      if (!answer)
         break;
      uint32_t flags = 0;
      if (answer == set.returnAnswer)
         flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      if (answer == set.escapeAnswer)
         flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      // The answer doubles as SDL's button id, so the id SDL reports needs no mapping back.
      buttons[count++] = {flags, answer, buttonText(answer)};
   }
   SDL_MessageBoxData box = {};
   box.flags = iconFlags(type);
   box.window = owner ? owner->sdlWindow : nullptr;
   box.title = caption;
   box.message = text;
   box.numbuttons = count;
   box.buttons = buttons;
   int chosen = -1;
   // The pump does not run while the box is open, so a termination signal has to end the process
   // itself. The wait is closed before the result is checked, so that a failed box leaves it too.
   BeginUninterruptibleWait();
   const int shown = Sdl::ShowMessageBox(&box, &chosen);
   EndUninterruptibleWait();
   if (shown != 0)
   {
      std::fprintf(stderr, "Window layer: a message box could not be shown: %s\n", Sdl::GetError());
      return answerWithoutDisplay(text, caption, set);
   }
   // Closing the box from its frame chooses no button.
   return chosen < 0 ? set.escapeAnswer : chosen;
}
