// The console function library as scripts see it: string, word and field functions at their
// edges, file-name functions, relative name expansion, and exec writing a compiled file and
// loading it on the next run.
//! as-main
exec("lib/checks.cs");

// ---- Strings --------------------------------------------------------------------------------
checkEqual(strpos("abcabc", "c", 3), 5, "strpos from an offset");
checkEqual(strpos("abcabc", "c", -1), -1, "strpos with a negative offset");
checkEqual(strreplace("aaa", "aa", "b"), "ba", "strreplace replaces left to right without overlap");
checkEqual(strreplace("abc", "", "x"), "abc", "strreplace of the empty text changes nothing");
checkEqual(getSubStr("hello", 3, 10), "lo", "getSubStr is cut at the end");
checkEqual(getSubStr("hello", 6, 1), "", "getSubStr beyond the end");
checkEqual(getSubStr("hello", -1, 2), "", "getSubStr with a negative start");
checkEqual(stripTrailingSpaces("name__  "), "name", "stripTrailingSpaces");
checkEqual(stripTrailingSpaces("   "), "", "stripTrailingSpaces of spaces alone");
checkEqual(trim("  a b  "), "a b", "trim");
checkEqual(strupr("abc"), "ABC", "strupr");
checkEqual(strchr("path/to/file", "/"), "/to/file", "strchr");
checkEqual(strrchr("path/to/file", "/"), "/file", "strrchr");
checkEqual(collapseEscape(expandEscape("a\tb\"c")), "a\tb\"c", "escapes round trip");

// ---- Words, fields and records ----------------------------------------------------------------
checkEqual(getWords("a b c d", 1), "b c d", "getWords to the end");
checkEqual(getWord("a b c", 3), "", "getWord past the last word");
checkEqual(getWordCount(""), 0, "getWordCount of nothing");
checkEqual(setWord("a b", 3, "x"), "a b  x", "setWord past the end pads with empty words");
checkEqual(removeWord("a b c", 2), "a b", "removeWord of the last word");
checkEqual(firstWord("one\ttwo"), "one\ttwo", "firstWord splits at spaces only");
checkEqual(restWords("one two three"), "two three", "restWords");
checkEqual(getField("a b\tc", 0), "a b", "fields split at tabs only");
checkEqual(getFieldCount("a\tb\tc"), 3, "getFieldCount");
checkEqual(getRecord("1\n2", 1), "2", "records split at line feeds");
%rest = NextToken("  a b", "token", " ");
checkEqual($token, "a", "NextToken outside a function sets the global variable");
checkEqual(%rest, "b", "NextToken returns the rest");
checkEqual(detag("plain"), "plain", "detag of an untagged text");

// ---- File names ------------------------------------------------------------------------------
checkEqual(fileBase("dir\\sub\\file.tar.gz"), "file.tar", "fileBase");
checkEqual(fileExt("dir\\sub\\file.tar.gz"), ".gz", "fileExt");
checkEqual(filePath("bare.cs"), "", "filePath of a bare name");
checkEqual(fileName("bare.cs"), "bare.cs", "fileName of a bare name");
checkEqual(fileName("a/b/c.cs"), "c.cs", "fileName");

// ---- exec and compiled files ---------------------------------------------------------------
// The script is written into the preference folder, the one place scripts may write.
%file = new FileObject();
check(%file.openForWrite("execTarget.cs"), "the target script can be written");
%file.writeLine("$ExecTarget::runs++;");
%file.close();
%file.delete();

$ExecTarget::runs = 0;
check(execPrefs("execTarget.cs"), "exec of the new script");
checkEqual($ExecTarget::runs, 1, "the script ran");
check(isFile(getPrefsPath("execTarget.cs.dso")), "exec wrote the compiled file");

// Without its source the compiled file alone is loaded and run.
check(fileDelete(getPrefsPath("execTarget.cs")), "the source can be deleted");
check(execPrefs("execTarget.cs"), "exec of the compiled file");
checkEqual($ExecTarget::runs, 2, "the compiled file ran");

check(!exec("missing.cs"), "exec of a missing file fails");
check(!exec("noExtension"), "exec of a name without extension fails");

finishChecks();
