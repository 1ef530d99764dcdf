// What the benchmarks that time whole programs share: where the build they sit in is, and
// running a program as a child process.
#pragma once

#include <string>
#include <vector>

namespace BenchChild
{
// The build folder the running benchmark sits in (build/<kind>, above its bench folder).
std::string buildFolder();
// Runs the command (its first word a path) and waits for it: in folder when one is given,
// with its standard output and error in outputFile, or discarded when none is given. Its exit
// status, or -1 when it could not start or did not exit.
int run(const std::vector<std::string>& command, const std::string& folder = "", const std::string& outputFile = "");
} // namespace BenchChild
