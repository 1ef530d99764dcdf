// This file starts with a UTF-8 byte-order mark, as some editors write it: the program runs it
// as its entry script, and exec and eval skip the mark too.
exec("lib/checks.cs");

check(true, "the entry script with a byte-order mark runs");

%file = new FileObject();
check(%file.openForWrite("markedScript.cs"), "a script file can be written");
%file.writeLine("\xEF\xBB\xBF$ByteOrderMark::ran = 1;");
%file.close();
%file.delete();
$ByteOrderMark::ran = 0;
check(execPrefs("markedScript.cs"), "exec of a script that starts with a byte-order mark");
checkEqual($ByteOrderMark::ran, 1, "the exec'd script ran");

checkEqual(eval("\xEF\xBB\xBFreturn 7;"), 7, "eval of text that starts with a byte-order mark");

finishChecks();
