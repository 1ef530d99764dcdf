// The dialog program that stands in for the system's menus and file dialogs: started with an
// argument vector (never a shell), its standard output read back whole.
#pragma once

#include <string>

namespace WinDialogProgram
{
// Runs argv[0] (looked up on $PATH) with argv (ending with null), its input from /dev/null and
// its errors dropped, and waits for it. True when it ran and exited with status 0; output then
// holds everything it printed.
bool run(const char* const* argv, std::string& output);
} // namespace WinDialogProgram
