// The engine's three fixed message boxes. Until the window layer shows them on screen they
// write their title and text to stderr and answer as a box closed without a choice would
// (Cancel); tests answer them through the answer hook.
#pragma once

#include "platform/types.h"

namespace Platform
{
// A box with OK.
void messageBoxOk(const char* title, const char* message);
// A box with OK and Cancel; true for OK.
bool messageBoxOkCancel(const char* title, const char* message);
// A box with Retry and Cancel; true for Retry.
bool messageBoxRetryCancel(const char* title, const char* message);
} // namespace Platform

namespace PlatformMessageBox
{
enum Buttons
{
   Ok,
   OkCancel,
   RetryCancel,
};

// Answers a box in place of the user: true for OK or Retry, false for Cancel (ignored for an
// OK box). A seam kept on purpose: the user's answers differ between runs.
typedef bool (*AnswerHook)(Buttons buttons, const char* title, const char* message);

// Installs the hook that answers every fixed box; null restores the default answers.
void setAnswerHook(AnswerHook hook);
} // namespace PlatformMessageBox
