// File writes that scripts cause: every writer refuses a path outside the writable folders and
// leaves the file there as it was; replacement files never follow a link planted beside their
// target; a bare file name is a file in the working folder.
//! outside: files/victim.txt
//! symlink: saved.cs.tmp -> victim.txt
//! symlink: plain.zip.new -> victim.txt
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

$victim = "../victim.txt";
checkEqual(firstLineOf($victim), "victim text", "the victim file is in place");

new ScriptObject(Saved) { colour = "red"; };
new SimChunk(SavedChunk);

// ---- Links planted where the old temporary names were ------------------------------------------
check(saveObject(Saved, "saved.cs"), "saveObject writes beside a planted link");
checkEqual(firstLineOf($victim), "victim text", "the link's target is unchanged by saveObject");
check(Saved.saveToFile("saved.cs"), "saveToFile writes beside a planted link");
checkEqual(firstLineOf($victim), "victim text", "the link's target is unchanged by saveToFile");
%zip = new ZipObject();
check(%zip.openArchive("plain.zip", "Write"), "a zip opens for writing beside a planted link");
%member = %zip.openFileForWrite("inside.txt");
%member.writeLine("zipped");
%zip.closeFile(%member);
%zip.closeArchive();
checkEqual(firstLineOf($victim), "victim text", "the link's target is unchanged by zip writing");
check(%zip.openArchive("plain.zip"), "the written zip reads back");
%member = %zip.openFileForRead("inside.txt");
checkEqual(%member.readLine(), "zipped", "the written member reads back");
%zip.closeArchive();
%zip.delete();

// ---- Writes outside the writable folders ------------------------------------------------------
// Each row: the code that tries to write $target, and the refusal it must print.
$case[0] = "saveJournal($target);" TAB "saveJournal: ";
$case[1] = "profilerDumpToFile($target);" TAB "profilerDumpToFile: ";
$case[2] = "$result = saveObject(Saved, $target);" TAB "is not a writable path";
$case[3] = "$result = Saved.saveToFile($target);" TAB "is not a writable path";
$case[4] = "$result = saveChunkFile(SavedChunk, $target);" TAB "cannot open";
$case[5] = "$s = new FileStreamObject(); $result = $s.open($target, \"write\"); $s.delete();" TAB
           "is not a writable path";
$case[6] = "$z = new ZipObject(); $result = $z.openArchive($target, \"Write\"); $z.delete();" TAB
           "is not a writable path";
$case[7] = "$z = new ZipObject(); $z.openArchive(\"plain.zip\"); $result = $z.extractFile(\"inside.txt\", $target);" @
           "$z.delete();" TAB "is not a writable path";
// These map the name into the preference folder: whatever they write, it is not the victim.
$case[8] = "export(\"$victim*\", $target);" TAB "";
$case[9] = "$f = new FileObject(); $f.openForWrite($target); $f.writeLine(\"x\"); $f.delete();" TAB "";
$caseCount = 10;

// The victim by its relative and by its full path.
$targets[0] = $victim;
$targets[1] = filePath(filePath($Game::argv1)) @ "/victim.txt";
for (%t = 0; %t < 2; %t++)
{
   %target = $targets[%t];
   $target = %target;
   for (%i = 0; %i < $caseCount; %i++)
   {
      $result = "";
      %code = getField($case[%i], 0);
      %output = printedBy(%code);
      check(strstr(%output, getField($case[%i], 1)) >= 0,
            "refused with an error: " @ %code @ " for " @ %target @ "; printed: " @ %output);
      check(!$result, "failed: " @ %code @ " for " @ %target);
      checkEqual(firstLineOf($victim), "victim text", "the victim is unchanged after " @ %code);
   }
}

// ---- Bare file names are files in the working folder -----------------------------------------
check(saveObject(Saved, "bareObject.bin"), "saveObject of a bare name");
check(isFile("bareObject.bin"), "saveObject wrote the bare name in the working folder");
check(Saved.saveToFile("bare.cs"), "saveToFile of a bare name");
checkEqual(firstLineOf("bare.cs"), "//--- OBJECT WRITE BEGIN ---", "saveToFile wrote the bare name");
check(saveChunkFile(SavedChunk, "plain.chk"), "saveChunkFile of a bare name");
check(isFile("plain.chk"), "saveChunkFile wrote the bare name");
%zip = new ZipObject();
check(%zip.openArchive("plain.zip"), "the zip opens to extract from");
check(%zip.extractFile("inside.txt", "extracted.txt"), "extractFile to a bare name");
checkEqual(firstLineOf("extracted.txt"), "zipped", "extractFile wrote the bare name");
%zip.delete();

finishChecks();
