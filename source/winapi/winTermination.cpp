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
// Set while the main thread waits where no message reaches it (see BeginUninterruptibleWait).
volatile sig_atomic_t sInUninterruptibleWait = 0;
// The signal of the first request, to end the process with when it cannot be taken.
volatile sig_atomic_t sFirstSignal = 0;

// Ends the process as the signal's default action does.
void endBySignal(int signalNumber)
{
   struct sigaction fallback = {};
   fallback.sa_handler = SIG_DFL;
   sigaction(signalNumber, &fallback, nullptr);
   raise(signalNumber);
}

void onTerminationSignal(int signalNumber)
{
   // A second request (the program did not manage to end), or one that nothing can take while
   // the main thread waits: the signal ends the process itself.
   if (sSignalsReceived > 0 || sInUninterruptibleWait)
   {
      endBySignal(signalNumber);
      return;
   }
   sFirstSignal = signalNumber;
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

void BeginUninterruptibleWait()
{
   sInUninterruptibleWait = 1;
   if (sSignalsReceived != sSignalsTaken)
      endBySignal(sFirstSignal);
}

void EndUninterruptibleWait()
{
   sInUninterruptibleWait = 0;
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
