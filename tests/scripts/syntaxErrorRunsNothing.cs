// Script text with a syntax error anywhere runs nothing, not even the statements before the
// error: eval and exec parse the whole text first and report the error as the parser found it.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

$SyntaxError::ran = 0;
checkPrints("$SyntaxError::ran = 1; function syntaxErrorDeclared() {} $x = ;", "parse error",
            "eval reports the syntax error");
checkEqual($SyntaxError::ran, 0, "eval ran no statement before the error");
check(!isFunction("syntaxErrorDeclared"), "eval declared no function before the error");

checkEqual(eval("$SyntaxError::ran = 2; /* never closed"), "", "eval of an unterminated comment");
checkEqual($SyntaxError::ran, 0, "eval ran nothing of text with an unterminated comment");

%file = new FileObject();
check(%file.openForWrite("brokenScript.cs"), "a script file can be written");
%file.writeLine("$SyntaxError::ran = 3;");
%file.writeLine("$x = ;");
%file.close();
%file.delete();
check(!execPrefs("brokenScript.cs"), "exec of a file with a syntax error fails");
checkEqual($SyntaxError::ran, 0, "exec ran nothing of it");

checkEqual(eval("$SyntaxError::ran = 4; return 5;"), 5, "text without an error still runs");
checkEqual($SyntaxError::ran, 4, "and its statements ran");

finishChecks();
