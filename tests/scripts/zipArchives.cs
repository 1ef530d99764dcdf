// Hostile and careless zip archives: sizes that lie, damaged members, failed extractions,
// archives whose reader refused members, members of methods the engine does not read, and
// members without a final line end.
//! data: zip/huge.zip zip/damaged.zip zip/unsafe.zip zip/lines.zip zip/methods.zip
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

// Reads a member line by line until the stream reports its end (at most 100 lines, so a
// stream that never ends fails the check instead of hanging the test); gives the lines
// joined by "|" and sets $endStatus.
function readAllLines(%zip, %name)
{
   %stream = %zip.openFileForRead(%name);
   if (!%stream)
      return "<not opened>";
   %text = "";
   for (%count = 0; !%stream.isEOF() && %count < 100; %count++)
      %text = %text @ (%count ? "|" : "") @ %stream.readLine();
   $endStatus = %count < 100 ? %stream.getStatus() : "<never ended>";
   %zip.closeFile(%stream);
   return %text;
}

// ---- Sizes read from the archive ---------------------------------------------------------------
$zip = new ZipObject();
check($zip.openArchive("huge.zip"), "the archive with lying sizes opens");
for (%i = 0; %i < 2; %i++)
{
   %member = getWord("huge.bin bomb.bin", %i);
   $name = %member;
   %output = printedBy("$crc = getFileCRC(\"huge/\" @ $name);");
   checkEqual($crc, -1, "getFileCRC of " @ %member @ " declaring 4 GiB fails");
   check(strstr(%output, "declares 4294967280 bytes") >= 0, "the refusal names the size: " @ %output);
   %output = printedBy("$stream = $zip.openFileForRead($name);");
   check(!$stream, "opening " @ %member @ " is refused");
   check(strstr(%output, %member) >= 0, "the refusal names the member: " @ %output);
}
// A final line end is followed by an empty last line, as in a file on the disk.
checkEqual(readAllLines($zip, "ok.txt"), "fine|", "the sound member beside them reads");
checkEqual(getFileCRC("huge/ok.txt"), getFileCRC("huge/ok.txt"), "the program goes on");
$zip.closeArchive();

// ---- A damaged member ends its read loop --------------------------------------------------------
check($zip.openArchive("damaged.zip"), "the damaged archive opens");
%output = printedBy("$lines = readAllLines($zip, \"lines.txt\");");
check($endStatus !$= "<never ended>", "the read loop of a damaged member ends");
checkEqual($endStatus, "IOError", "the damaged member's stream tells its error");
check(strstr(%output, "CRC failure") >= 0, "the damage is reported: " @ %output);

// ---- A failed extraction leaves the destination as it was ---------------------------------------
%keep = new FileStreamObject();
check(%keep.open("destination.txt", "write"), "the destination is made");
%keep.writeLine("kept");
%keep.delete();
for (%i = 0; %i < 3; %i++)
{
   %member = getWord("lines.txt method.txt missing.txt", %i);
   check(!$zip.extractFile(%member, "destination.txt"), "extracting " @ %member @ " fails");
   checkEqual(firstLineOf("destination.txt"), "kept", "the destination is unchanged after " @ %member);
}
check($zip.extractFile("ok.txt", "destination.txt"), "a sound member extracts over it");
checkEqual(firstLineOf("destination.txt"), "fine", "the extracted member replaced the destination");
$zip.closeArchive();

// ---- Archives whose reader refused members -------------------------------------------------------
check($zip.openArchive("unsafe.zip"), "an archive with a refused member opens for reading");
checkEqual(readAllLines($zip, "fine.txt"), "in|", "its sound member reads");
$zip.closeArchive();
%output = printedBy("$opened = $zip.openArchive(\"unsafe.zip\", \"ReadWrite\");");
check(!$opened, "it does not open for writing, which would lose the refused member");
check(strstr(%output, "../escape.txt") >= 0, "the error names the refused member: " @ %output);
%zip2 = new ZipObject();
check(%zip2.openArchive("unsafe.zip"), "the archive is unchanged and still opens");
%zip2.delete();

// ---- Members of methods the engine does not read -------------------------------------------------
// Whatever the verbose setting, the failure names the member and its method.
$Pref::Zip::Verbose = false;
for (%i = 0; %i < 2; %i++)
{
   $name = getWord("bzip2.txt lzma.txt", %i);
   %method = getWord("(12) (14)", %i) SPC "for file" SPC $name SPC getWord("(bzip2) (LZMA)", %i);
   %output = printedBy("$crc = getFileCRC(\"methods/\" @ $name);");
   checkEqual($crc, -1, "getFileCRC of " @ $name @ " fails");
   check(strstr(%output, "Unsupported compression method " @ %method) >= 0, "and says why: " @ %output);
   check($zip.openArchive("methods.zip"), "the archive opens");
   %output = printedBy("$extracted = $zip.extractFile($name, \"extracted.txt\");");
   check(!$extracted, "extracting " @ $name @ " fails");
   check(strstr(%output, "Unsupported compression method " @ %method) >= 0, "and says why: " @ %output);
   $zip.closeArchive();
}
check(getFileCRC("methods/ok.txt") != -1, "the deflated member beside them reads");

// ---- Deflated members without a final line end ---------------------------------------------------
check($zip.openArchive("lines.zip"), "the archive of deflated members opens");
checkEqual(readAllLines($zip, "abc.txt"), "abc", "\"abc\" reads back exactly");
checkEqual($endStatus, "EOS", "and ends at its end");
checkEqual(readAllLines($zip, "two.txt"), "first|second", "two lines without a final line end");
%stream = $zip.openFileForRead("abc.txt");
checkEqual(%stream.readLine(), "abc", "one line read");
checkEqual(%stream.readLine(), "", "a read at the end delivers nothing");
check(%stream.isEOS(), "and reports the end");
$zip.closeFile(%stream);
$zip.delete();

// ---- Members read whole are bounded by a setting -------------------------------------------------
$Pref::ResourceManager::maxWholeReadSize = 8;
%output = printedBy("$ran = exec(\"lines/script.cs\");");
check(!$ran && $scriptRan $= "", "a script larger than the setting is not read");
check(strstr(%output, "maxWholeReadSize") >= 0, "the refusal names the setting: " @ %output);
$Pref::ResourceManager::maxWholeReadSize = "";
check(exec("lines/script.cs"), "within the default it runs");
checkEqual($scriptRan, 1, "the script ran");

finishChecks();
