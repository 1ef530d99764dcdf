// A picture asked for by a name no file has: the console says the file was not found, with
// the name looked for and the script file and line that asked, once for each name however often
// it is asked for; a file that is there but is no picture is still reported as an invalid one.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

%logger = new ConsoleLogger(MissingFilesLogger, "missingFiles.log");
new h2dImageMapDatablock(MisspeltImage) { imageName = "art/boaat"; imageMode = "FULL"; };
new h2dImageMapDatablock(MisspeltAgain) { imageName = "art/boaat"; imageMode = "FULL"; };
%stream = new FileStreamObject();
%stream.open("notAPicture.png", "write");
%stream.writeLine("plain text");
%stream.delete();
new h2dImageMapDatablock(UnreadableImage) { imageName = "notAPicture.png"; imageMode = "FULL"; };
%logger.delete();

%log = "";
%file = new FileObject();
if (%file.openForRead("missingFiles.log"))
   while (!%file.isEOF())
      %log = %log @ %file.readLine() @ "\n";
%file.delete();

%at = strstr(%log, "ImageMap(MisspeltImage): the image file was not found: ");
%report = %at == -1 ? "" : getSubStr(%log, %at, strstr(getSubStr(%log, %at, 2000), "\n"));
check(strstr(%report, "/art/boaat (no file of that name, as named or with .jpg, .png, .gif or .bmp, was found;") != -1,
      "the misspelt name is reported as not found, among:\n" @ %log);
check(strstr(%report, "asked for at ") != -1 && strstr(%report, "missingFiles.cs (8))") != -1,
      "the report names the script line that asked: " @ %report);
check(strstr(%log, "MisspeltAgain") == -1, "the same name asked for again is not reported again:\n" @ %log);
check(strstr(%log, "Invalid Bitmap File") > strstr(%log, "ImageMap(UnreadableImage)SrcBitmap("),
      "only the file that is there is called an invalid bitmap:\n" @ %log);
check(strstr(%log, "ImageMap(UnreadableImage)SrcBitmap(") != -1 && strstr(%log, "Error: 'Invalid Bitmap File!' (2)") != -1,
      "an unreadable file is an invalid bitmap:\n" @ %log);
finishChecks();
