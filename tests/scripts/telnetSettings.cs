// The telnet console and debugger refuse a port beyond TCP's range and an overlong password
// with an error, instead of wrapping the port or cutting the password.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

%tooLong = "0123456789012345678901234567890123456789"; // 40 characters
checkPrints("dbgSetParameters(90091, \"pw\");",
            "TelnetDebugger - port 90091 is not a TCP port (0 to 65535); the setting is refused.",
            "the debugger refuses port 90091");
checkPrints("dbgSetParameters(0, \"" @ %tooLong @ "\");",
            "TelnetDebugger - a password may have at most 32 characters; the setting is refused.",
            "the debugger refuses a 40-character password");
checkPrints("telnetSetParameters(90091, \"a\", \"b\");",
            "TelnetConsole - port 90091 is not a TCP port (0 to 65535); the setting is refused.",
            "the telnet console refuses port 90091");
checkPrints("telnetSetParameters(0, \"a\", \"" @ %tooLong @ "\");",
            "TelnetConsole - a password may have at most 32 characters; the setting is refused.",
            "the telnet console refuses a 40-character listen password");
check(strstr(printedBy("dbgSetParameters(0, \"" @ %tooLong @ "\");"), %tooLong) == -1,
      "the refused password is never printed");
checkEqual(printedBy("dbgSetParameters(0, \"01234567890123456789012345678901\");"), "",
           "a 32-character password is accepted without a word");

finishChecks();
