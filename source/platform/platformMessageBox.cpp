// The fixed message boxes, shown through the window layer's back end (see
// platform/platformMessageBox.h); without one, their text goes to stderr.
#include "platform/platformMessageBox.h"

#include <cstdio>

namespace
{
const Platform::MessageBoxBackEnd* sBackEnd = nullptr;

bool show(Platform::FixedMessageBox box, const char* title, const char* message)
{
   if (sBackEnd)
      return sBackEnd->showFixed(box, title, message);
   std::fprintf(stderr, "%s\n%s\n", title ? title : "", message ? message : "");
   std::fflush(stderr);
   return false;
}
} // namespace

void Platform::setMessageBoxBackEnd(const MessageBoxBackEnd* backEnd)
{
   sBackEnd = backEnd;
}

bool Platform::isAttended()
{
   return sBackEnd && sBackEnd->reachesUser();
}

void Platform::messageBoxOk(const char* title, const char* message)
{
   show(FixedOk, title, message);
}

bool Platform::messageBoxOkCancel(const char* title, const char* message)
{
   return show(FixedOkCancel, title, message);
}

bool Platform::messageBoxRetryCancel(const char* title, const char* message)
{
   return show(FixedRetryCancel, title, message);
}
