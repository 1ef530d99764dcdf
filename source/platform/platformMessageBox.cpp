// The fixed message boxes without a window: title and text go to stderr, and the answer is
// Cancel (or the test hook's answer). Nobody can choose Retry or OK here, so a box that asks
// whether to go on past a failure never lets the program go on by itself.
#include "platform/platformMessageBox.h"

#include <cstdio>

namespace
{
PlatformMessageBox::AnswerHook sAnswerHook = nullptr;

bool showBox(PlatformMessageBox::Buttons buttons, const char* title, const char* message)
{
   if (sAnswerHook)
      return sAnswerHook(buttons, title ? title : "", message ? message : "");
   std::fprintf(stderr, "%s\n%s\n", title ? title : "", message ? message : "");
   std::fflush(stderr);
   return false;
}
} // namespace

void PlatformMessageBox::setAnswerHook(AnswerHook hook)
{
   sAnswerHook = hook;
}

void Platform::messageBoxOk(const char* title, const char* message)
{
   showBox(PlatformMessageBox::Ok, title, message);
}

bool Platform::messageBoxOkCancel(const char* title, const char* message)
{
   return showBox(PlatformMessageBox::OkCancel, title, message);
}

bool Platform::messageBoxRetryCancel(const char* title, const char* message)
{
   return showBox(PlatformMessageBox::RetryCancel, title, message);
}
