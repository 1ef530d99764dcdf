// A game started by its script's path from another folder: the script's folder is the game's
// folder, so its files, the folders under it and the members of the zip archive beside it are
// known by paths relative to it, and the program's own folder is not scanned.
//! beside: gameFolder
exec("lib/checks.cs");

check(isFile("notes.txt"), "a file beside the script is known");
check(isFile("levels/first.txt"), "a file in a folder under the game's folder is known");
check(isFile("art/boats/red.txt"), "a member of the archive beside the script is known");
check(!isFile("../start/anything.txt"), "the folder the program was started in is not the game's");

// Reads the first line of a file through the resource list.
function firstLine(%name)
{
   %file = new FileObject();
   %line = %file.openForRead(%name) ? %file.readLine() : "(not opened)";
   %file.delete();
   return %line;
}
checkExact(firstLine("notes.txt"), "Harbour notes", "a disk file reads from the game's folder");
checkExact(firstLine("art/boats/red.txt"), "a red boat", "an archive member reads from the game's folder");

// The program runs from its build folder; nothing there is in the resource list.
%programFolder = filePath($Game::argv0);
check(%programFolder !$= filePath(expandFilename("notes.txt")), "the program lives outside the game's folder");
check(!isFile($Game::argv0), "the program's own folder is not scanned");
checkEqual(getFileCount(%programFolder @ "/*"), 0, "no file of the program's folder is known");

finishChecks();
