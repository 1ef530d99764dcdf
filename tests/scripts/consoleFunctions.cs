// The console function library as scripts see it: string, word and field functions at their
// edges, file-name functions, relative name expansion, and exec writing a compiled file and
// loading it on the next run.
//! as-main
exec("lib/checks.cs");

// ---- Strings --------------------------------------------------------------------------------
checkEqual(strpos("abcabc", "c", 3), 5, "strpos from an offset");
checkEqual(strpos("abcabc", "c", -1), -1, "strpos with a negative offset");
checkExact(strreplace("aaa", "aa", "b"), "ba", "strreplace replaces left to right without overlap");
checkExact(strreplace("abc", "", "x"), "abc", "strreplace of the empty text changes nothing");
checkExact(getSubStr("hello", 3, 10), "lo", "getSubStr is cut at the end");
checkEqual(getSubStr("hello", 6, 1), "", "getSubStr beyond the end");
checkEqual(getSubStr("hello", -1, 2), "", "getSubStr with a negative start");
checkExact(stripTrailingSpaces("name__  "), "name", "stripTrailingSpaces");
checkEqual(stripTrailingSpaces("   "), "", "stripTrailingSpaces of spaces alone");
checkExact(trim("  a b  "), "a b", "trim");
checkExact(strupr("abc"), "ABC", "strupr");
checkExact(strchr("path/to/file", "/"), "/to/file", "strchr");
checkExact(strrchr("path/to/file", "/"), "/file", "strrchr");
checkExact(collapseEscape(expandEscape("a\tb\"c")), "a\tb\"c", "escapes round trip");

// ---- Words, fields and records ----------------------------------------------------------------
checkExact(getWords("a b c d", 1), "b c d", "getWords to the end");
checkEqual(getWord("a b c", 3), "", "getWord past the last word");
checkEqual(getWordCount(""), 0, "getWordCount of nothing");
checkExact(setWord("a b", 3, "x"), "a b  x", "setWord past the end pads with empty words");
checkExact(removeWord("a b c", 2), "a b", "removeWord of the last word");
checkExact(firstWord("one\ttwo"), "one\ttwo", "firstWord splits at spaces only");
checkExact(restWords("one two three"), "two three", "restWords");
checkExact(getField("a b\tc", 0), "a b", "fields split at tabs only");
checkEqual(getFieldCount("a\tb\tc"), 3, "getFieldCount");
checkEqual(getRecord("1\n2", 1), "2", "records split at line feeds");
%rest = NextToken("  a b", "token", " ");
checkExact($token, "a", "NextToken outside a function sets the global variable");
checkExact(%rest, "b", "NextToken returns the rest");
checkExact(detag("plain"), "plain", "detag of an untagged text");

// ---- File names ------------------------------------------------------------------------------
checkExact(fileBase("dir\\sub\\file.tar.gz"), "file.tar", "fileBase");
checkExact(fileExt("dir\\sub\\file.tar.gz"), ".gz", "fileExt");
checkEqual(filePath("bare.cs"), "", "filePath of a bare name");
checkExact(fileName("bare.cs"), "bare.cs", "fileName of a bare name");
checkExact(fileName("a/b/c.cs"), "c.cs", "fileName");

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
