// The dialog program that stands in for the system's menus and file dialogs: started with an
// argument vector (never a shell), its standard output read back whole.
#pragma once

#include <string>
#include <vector>

namespace WinDialogProgram
{
// Runs words[0] (looked up on $PATH) with the words as its argument vector, its input from
// /dev/null and its errors dropped, and waits for it. True when it ran and exited with status 0;
// output then holds everything it printed.
bool run(const std::vector<std::string>& words, std::string& output);
} // namespace WinDialogProgram
