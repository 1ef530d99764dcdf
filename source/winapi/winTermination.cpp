// Termination from outside: the signal handlers that turn SIGINT and SIGTERM into the quit
// message, and the X I/O error handler that ends the process when the display goes away.
#include "winapi/winTermination.h"

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "winapi/sdlBackend.h"
#include "winapi/x11Library.h"

namespace
{
// Signals received; written by the handler only.
volatile sig_atomic_t sSignalsReceived = 0;
// Signals already turned into the quit message; read and written by the pump only.
sig_atomic_t sSignalsTaken = 0;

void onTerminationSignal(int signalNumber)
{
   if (sSignalsReceived > 0)
   {
      // The second request: the program did not manage to end, so the signal does it.
      struct sigaction fallback = {};
      fallback.sa_handler = SIG_DFL;
      sigaction(signalNumber, &fallback, nullptr);
      raise(signalNumber);
      return;
   }
   sSignalsReceived = sSignalsReceived + 1;
}

void handleUnlessIgnored(int signalNumber)
{
   struct sigaction current = {};
   if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      return;
   struct sigaction handler = {};
   handler.sa_handler = onTerminationSignal;
   sigemptyset(&handler.sa_mask);
   sigaddset(&handler.sa_mask, SIGINT);
   sigaddset(&handler.sa_mask, SIGTERM);
   // Interrupted waits and reads go on: the pump sees the request on its next look.
   handler.sa_flags = SA_RESTART;
   sigaction(signalNumber, &handler, nullptr);
}

// Xlib's own handler calls exit, whose exit handlers then wait on the dead connection. This one
// never returns: the output written so far is flushed and the process ends at once.
int onDisplayLost(Display*)
{
   std::fflush(stdout);
   static const char line[] = "Window layer: the connection to the display was lost; the program ends.\n";
   const ssize_t written = write(STDERR_FILENO, line, sizeof(line) - 1);
   (void)written;
   _exit(1);
}
} // namespace

void EnableTerminationRequests()
{
   handleUnlessIgnored(SIGINT);
   handleUnlessIgnored(SIGTERM);
}

bool SdlBackend::takeTerminationRequest()
{
   if (sSignalsReceived == sSignalsTaken)
      return false;
   sSignalsTaken = sSignalsReceived;
   return true;
}

void SdlBackend::watchDisplayConnection()
{
   Xlib::SetIOErrorHandler(onDisplayLost);
}
