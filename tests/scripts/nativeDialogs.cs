// Pop-up menus, file dialogs and CD audio seen from script. The dialog program is the stand-in
// in dialogProgram/, placed first on $PATH by the test's registration: it takes the last item
// of a menu, and three files (or "chosen.txt") of the folder a file dialog shows.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

// ---- Menus ------------------------------------------------------------------------------------
function PopupMenu::onSelectItem(%this, %position, %text)
{
   $selected = %this.getName() @ ":" @ %position @ ":" @ %text;
   return true;
}

new PopupMenu(FileMenu);
new PopupMenu(EditMenu);
checkEqual(FileMenu.insertItem(0, "Open"), 1, "the first menu's first item");
checkEqual(FileMenu.insertItem(1), 2, "a separator takes an id too");
checkEqual(FileMenu.insertItem(2, "Save", "Ctrl+S"), 3, "the first menu's third item");
checkEqual(EditMenu.insertItem(0, "Undo"), 101, "the second menu's first item");

FileMenu.showPopup(10, 10);
checkExact($selected, "FileMenu:2:Save\tCtrl+S", "the chosen item reports its position and text");

new PopupMenu(RecentMenu);
RecentMenu.insertItem(0, "First");
RecentMenu.insertItem(1, "Last");
checkEqual(EditMenu.insertSubMenu(1, "Recent", RecentMenu), 102, "a submenu item's id");
EditMenu.showPopup();
checkExact($selected, "RecentMenu:1:Last\t", "a submenu's item is selected on the submenu");
checkEqual(EditMenu.insertSubMenu(2, "Again", RecentMenu), -1, "a submenu is inserted once");

RecentMenu.enableItem(1, false);
EditMenu.showPopup();
checkExact($selected, "RecentMenu:0:First\t", "a greyed item is not offered, so the last one offered is taken");
EditMenu.delete();
check(!isObject(RecentMenu), "deleting a menu deletes its submenus");

for ($i = 0; $i < 96; $i++)
   FileMenu.insertItem(3, "More" @ $i);
checkEqual(FileMenu.insertItem(0, "Past the range"), -1, "a menu refuses its hundredth item");
FileMenu.delete();

// ---- File dialogs -----------------------------------------------------------------------------
$open = new OpenFileDialog() { MultipleFiles = true; Filters = "Images|*.png|All|*.*"; };
checkExact($open.MustExist, "true", "an open dialog's files must exist");
$folder = $open.DefaultPath;
check($open.Execute(), "three files chosen");
checkEqual($open.fileCount, 3, "the count of files chosen");
checkExact($open.files0, $folder @ "/a.png", "the first file");
checkExact($open.files1, $folder @ "/b.png", "the second file");
checkExact($open.files2, $folder @ "/c d.png", "the third file");
checkExact($open.FileName, "", "several files leave FileName");
$open.delete();

$save = new SaveFileDialog();
checkExact($save.OverwritePrompt, "true", "a save dialog asks before overwriting");
check($save.Execute(), "a file chosen to save");
checkExact($save.FileName, $save.DefaultPath @ "/chosen.txt", "the file to save");
$save.FileName = "elsewhere.txt";
checkExact($save.FileName, $save.DefaultPath @ "/chosen.txt", "FileName is not set from script");
$printed = printedBy("$save.DefaultPath = \"/\";");
checkExact($save.DefaultPath, $folder, "the root is refused as the default folder");
check(strstr($printed, "FileDialog - Invalid Default Path Specified!") >= 0, "the root's error");
$save.delete();

// ---- CD audio: no drive here -------------------------------------------------------------------
checkEqual(redbookGetDeviceCount(), 0, "no CD audio device");
check(!redbookOpen(), "nothing to open");
checkExact(redbookGetLastError(), "Failed to find device", "opening without a device");
check(!redbookPlay(0), "nothing to play");
checkExact(redbookGetLastError(), "No device is currently open", "playing without a device");
checkEqual(redbookGetTrackCount(), 0, "no tracks");
checkEqual(redbookGetVolume(), 0, "no volume");
checkExact(redbookGetDeviceName(0), "", "no device name");
checkExact(redbookGetLastError(), "Invalid device index", "a name past the list");

finishChecks();
