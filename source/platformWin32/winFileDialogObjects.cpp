// The file dialog objects: their fields, the default folder's checks, and Execute turning the
// dialog's answer into FileName or the files list.
#include "platformWin32/winFileDialogObjects.h"

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "platform/platformFolders.h"
#include "platform/platformPath.h"
#include "platform/platformString.h"
#include "platformWin32/platformWin32.h"
#include "winapi/winFileDialog.h"

// Lets scripts set up a system file or folder dialog through console fields, run it and read the
// choice back. The path setters normalise and check their text, while the boolean fields write
// straight into the style flags. Execute builds the dialog request from those flags and strings,
// waits for the answer and passes it to storeResult. The derived classes differ in the style their
// constructors set and the fields they add; Execute is shared.
IMPLEMENT_CONSOLE_CLASS(FileDialog);
IMPLEMENT_CONSOLE_CLASS(OpenFileDialog);
IMPLEMENT_CONSOLE_CLASS(SaveFileDialog);
IMPLEMENT_CONSOLE_CLASS(OpenFolderDialog);

namespace
{
constexpr const char* DefaultFileDocs = "Default File when Dialog is shown";

// The full form of a path against the working folder without one trailing '/'; false when it
// does not fit.
bool fullPath(const char* path, std::string& full)
{
   char resolved[Platform::MaxPathLength + 1];
   Platform::resolvePath(path, resolved, sizeof(resolved));
   full = resolved;
   if (full.size() >= Platform::MaxPathLength)
      return false;
   // The root "/" becomes an empty string here and "C:/" becomes "C:"; setDefaultPath relies on
   // both forms to refuse them.
   if (!full.empty() && full.back() == '/')
      full.pop_back();
   return true;
}

// "description|pattern|description|pattern" as the dialog's NUL-separated list.
std::string filterList(const char* filters)
{
   std::string list = filters;
   for (char& c : list)
      if (c == '|')
         c = '\0';
   // The list ends at an empty string, so "Text|*.txt" becomes "Text", NUL, "*.txt", NUL, NUL.
   list += '\0';
   list += '\0';
   return list;
}
} // namespace

FileDialog::FileDialog()
   : mStyleFlags(), mFilters(StringTable::insert("")), mFileName(StringTable::insert("")),
     mDefaultPath(StringTable::insert("")), mDefaultFile(StringTable::insert("")), mTitle(StringTable::insert("")),
     mFolderMustHold(StringTable::insert(""))
{
   const char* lastPath = Con::getVariable("Tools::FileDialogs::LastFilePath");
   setStyle(StyleOpen | StyleMustExist);
   // The last path may be unset or gone by now, so it is used only while it names a directory;
   // otherwise the dialog starts in the working folder.
   mDefaultPath = StringTable::insert(*lastPath && Platform::isDirectory(lastPath) ? lastPath
                                                                                   : Platform::getCurrentDirectory());
}

U8 FileDialog::getStyle() const
{
   U8 style = 0;
   for (U32 flag = 0; flag < 8; ++flag)
      if (mStyleFlags[flag])
         style |= U8(1u << flag);
   return style;
}

void FileDialog::setStyle(U8 style)
{
   // Every flag is rewritten, so bits missing from the argument are cleared: 0x09 sets flags 0 and
   // 3 and clears the other six.
   for (U32 flag = 0; flag < 8; ++flag)
      mStyleFlags[flag] = style & (1u << flag);
}

template <U8 Bit>
U32 FileDialog::styleFlagOffset()
{
   static_assert(Bit != 0 && (Bit & (Bit - 1)) == 0, "one style bit");
   // Each flag takes one byte: StyleChangePath is 0x20, whose set bit is number 5, so its field
   // lies 5 bytes into mStyleFlags.
   return FieldOffset(mStyleFlags, FileDialog) + U32(__builtin_ctz(Bit));
}

const char* FileDialog::flagText(ConsoleObject*, const char* data)
{
   return strToBool(data) ? "true" : "false";
}

void FileDialog::declareFields()
{
   addProtectedField("DefaultPath", TypeString, FieldOffset(mDefaultPath, FileDialog), setDefaultPath,
                     defaultProtectedGetFn, "Default Path when Dialog is shown");
   addProtectedField("DefaultFile", TypeString, FieldOffset(mDefaultFile, FileDialog), setDefaultFile,
                     defaultProtectedGetFn, "Default File when Dialog is shown");
   // Scripts can read FileName but not assign it: refuseWrite turns the write down, and
   // storeResult sets the member directly.
   addProtectedField("FileName", TypeString, FieldOffset(mFileName, FileDialog), refuseWrite, defaultProtectedGetFn,
                     DefaultFileDocs);
   addField("Filters", TypeString, FieldOffset(mFilters, FileDialog), DefaultFileDocs);
   addField("Title", TypeString, FieldOffset(mTitle, FileDialog), DefaultFileDocs);
   addProtectedField("ChangePath", TypeBool, styleFlagOffset<StyleChangePath>(), defaultProtectedSetFn, flagText,
                     "True/False whether to set the working directory to the directory returned by the dialog");
   Parent::declareFields();
}

bool FileDialog::setDefaultPath(ConsoleObject* object, const char* data)
{
   // True lets the field's ordinary write go ahead, so an empty value clears the folder; the false
   // results below keep the raw text out.
   if (!*data)
      return true;
   std::string path;
   // A bare drive or the file system's root would have the resource manager scan the whole disk.
   if (!fullPath(data, path) || path.empty() || path.back() == ':' || path.size() > MaxDefaultPathLength)
   {
      Con::errorf(ConsoleLogEntry::GUI, "FileDialog - Invalid Default Path Specified!");
      return false;
   }
   if (gResourceManager)
      gResourceManager->addPath(path.c_str(), true);
   // A path that is not a directory leaves the earlier default in place. The normalised path is
   // stored here, which is why the result is still false on success.
   if (Platform::isDirectory(path.c_str()))
      static_cast<FileDialog*>(object)->mDefaultPath = StringTable::insert(path.c_str());
   return false;
}

bool FileDialog::setDefaultFile(ConsoleObject* object, const char* data)
{
   if (!*data)
      return true;
   std::string path;
   if (!fullPath(data, path))
   {
      Con::errorf("FileDialog - The default file's path is too long");
      return false;
   }
   static_cast<FileDialog*>(object)->mDefaultFile = StringTable::insert(path.c_str());
   return false;
}

bool FileDialog::refuseWrite(ConsoleObject*, const char*)
{
   return false;
}

bool FileDialog::Execute()
{
   // Kept in a local for the whole call because lpstrFilter points into its characters.
   const std::string filters = filterList(mFilters);
   OPENFILENAME dialog;
   dialog.hwndOwner = winState.appWindow;
   dialog.lpstrFilter = filters.c_str();
   dialog.lpstrInitialFile = mDefaultFile;
   dialog.lpstrInitialDir = mDefaultPath;
   dialog.lpstrTitle = *mTitle ? mTitle : nullptr;
   dialog.lCustData = reinterpret_cast<uintptr_t>(this);
   dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
   if (!hasStyle(StyleChangePath))
      dialog.Flags |= OFN_NOCHANGEDIR;
   if (hasStyle(StyleMustExist))
      dialog.Flags |= OFN_FILEMUSTEXIST;
   if (hasStyle(StyleOpen) && hasStyle(StyleMultipleFiles))
      dialog.Flags |= OFN_ALLOWMULTISELECT;
   if (hasStyle(StyleOverwritePrompt))
      dialog.Flags |= OFN_OVERWRITEPROMPT;
   if (hasStyle(StyleFolder))
   {
      dialog.Flags |= OFN_PICKFOLDER;
      dialog.lpstrFolderMustHold = mFolderMustHold;
   }

   // Set only while the dialog is up and cleared before the answer is looked at, so a cancel does
   // not leave it set.
   winState.pointerElsewhere = true;
   // Open wins when both bits are set, and a style with neither shows nothing and counts as
   // cancelled. A folder dialog carries StyleOpen, so it comes through GetOpenFileName too.
   const bool confirmed = hasStyle(StyleOpen)   ? GetOpenFileName(&dialog)
                          : hasStyle(StyleSave) ? GetSaveFileName(&dialog)
                                                 : false;
   winState.pointerElsewhere = false;
   if (!confirmed)
      return false;
   // Paths here already use '/'; what a Windows form would bring is turned into it.
   for (char& c : dialog.file)
      if (c == '\\')
         c = '/';
   // An empty fileTitle marks an answer of several files; a folder choice is left out of that test
   // and is stored as one path.
   storeResult(dialog.file.c_str(), !hasStyle(StyleFolder) && dialog.fileTitle.empty());
   if (hasStyle(StyleChangePath))
   {
      // One chosen file "/a/b.txt" gives "/a"; "/b.txt" gives an empty folder, which the next line
      // turns into "/".
      std::string folder = hasStyle(StyleFolder) ? dialog.file : dialog.file.substr(0, dialog.file.rfind('/'));
      Platform::setCurrentDirectory(folder.empty() ? "/" : folder.c_str());
   }
   return true;
}

void FileDialog::storeResult(const char* result, bool severalFiles)
{
   const StringTableEntry files = StringTable::insert("files");
   char index[16];
   if (severalFiles)
   {
      const std::string folder = result;
      U32 count = 0;
      // The answer is a run of NUL-terminated strings closed by an empty one: "/a", "x.txt",
      // "y.txt" stores "/a/x.txt" at index 0, "/a/y.txt" at index 1 and a fileCount of 2. The
      // first + 1 steps over the folder's NUL.
      for (const char* entry = result + folder.size() + 1; *entry; entry += std::strlen(entry) + 1, ++count)
      {
         const std::string path = *entry == '/' ? std::string(entry) : folder + "/" + entry;
         strFormat(index, sizeof(index), "%u", count);
         setDataField(files, index, path.c_str());
      }
      strFormat(index, sizeof(index), "%u", count);
      setDataField(StringTable::insert("fileCount"), nullptr, index);
      return;
   }
   // One file from a dialog that allows several still goes to files and fileCount, so a script
   // reads the same fields however many were picked; FileName keeps its earlier value.
   if (!hasStyle(StyleFolder) && hasStyle(StyleOpen) && hasStyle(StyleMultipleFiles))
   {
      setDataField(files, "0", result);
      setDataField(StringTable::insert("fileCount"), nullptr, "1");
      return;
   }
   mFileName = StringTable::insert(result);
}

OpenFileDialog::OpenFileDialog()
{
   setStyle(StyleOpen | StyleMustExist);
}

void OpenFileDialog::declareFields()
{
   addProtectedField("MustExist", TypeBool, styleFlagOffset<StyleMustExist>(), defaultProtectedSetFn, flagText,
                     "True/False whether the file returned must exist or not");
   addProtectedField("MultipleFiles", TypeBool, styleFlagOffset<StyleMultipleFiles>(), defaultProtectedSetFn, flagText,
                     "True/False whether multiple files may be selected and returned or not");
   Parent::declareFields();
}

SaveFileDialog::SaveFileDialog()
{
   setStyle(StyleSave | StyleOverwritePrompt);
}

void SaveFileDialog::declareFields()
{
   addProtectedField("OverwritePrompt", TypeBool, styleFlagOffset<StyleOverwritePrompt>(), defaultProtectedSetFn,
                     flagText,
                     "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::declareFields();
}

OpenFolderDialog::OpenFolderDialog()
{
   // Replaces the style OpenFileDialog has just set, so StyleMustExist is off here. Execute needs
   // StyleOpen to show a dialog at all, and StyleFolder makes that dialog pick folders.
   setStyle(StyleOpen | StyleOverwritePrompt | StyleFolder);
}

void OpenFolderDialog::declareFields()
{
   addField("fileMustExist", TypeString, FieldOffset(mFolderMustHold, OpenFolderDialog),
            "File that must in selected folder for it to be valid");
   Parent::declareFields();
}

ConsoleMethod(FileDialog, Execute, bool, 2, 2,
              "()\n"
              "Shows the dialog and waits for the choice.\n"
              "@return True when a file or folder was chosen (read it from FileName, or from files and "
              "fileCount when several files were chosen); false when the dialog was cancelled.")
{
   return object->Execute();
}
