// The common file dialogs: open (one or several files), save, and a folder choice, asked of a
// person through the dialog program ("zenity --file-selection") or of a test through the
// answer hook. Texts are UTF-8 and paths keep the system's '/' form. The result takes the
// Windows shape: one full path, or for several files the folder, a NUL, each file name ended by
// a NUL, and one more NUL; it is kept whole whatever its length.
#pragma once

#include <string>
#include <vector>

#include "winapi/winTypes.h"

// Flags of the dialog record.
enum : DWORD
{
   OFN_READONLY = 0x00000001,
   OFN_OVERWRITEPROMPT = 0x00000002,
   OFN_HIDEREADONLY = 0x00000004,
   OFN_NOCHANGEDIR = 0x00000008,
   OFN_ENABLEHOOK = 0x00000020,
   OFN_ALLOWMULTISELECT = 0x00000200,
   OFN_PATHMUSTEXIST = 0x00000800,
   OFN_FILEMUSTEXIST = 0x00001000,
   OFN_EXPLORER = 0x00080000,
   OFN_ENABLESIZING = 0x00800000,
   // A folder is chosen in place of a file (this layer's own flag, where the Windows dialog
   // needs a hook that hides the files).
   OFN_PICKFOLDER = 0x80000000,
};

struct OPENFILENAME
{
   HWND hwndOwner = nullptr;
   // Description and pattern pairs, each ended by a NUL, the list by one more NUL; patterns
   // are separated by ';'. Null for no filter.
   const char* lpstrFilter = nullptr;
   // The preselected pair, from 1.
   DWORD nFilterIndex = 1;
   // The file name the dialog starts with, and the folder it shows; either may be null.
   const char* lpstrInitialFile = nullptr;
   const char* lpstrInitialDir = nullptr;
   const char* lpstrTitle = nullptr;
   DWORD Flags = 0;
   uintptr_t lCustData = 0;
   // With OFN_PICKFOLDER: a file the chosen folder must hold, or null.
   const char* lpstrFolderMustHold = nullptr;
   // Out: the result in the Windows shape, and the chosen file's name alone (empty when
   // several files were chosen).
   std::string file;
   std::string fileTitle;
};

// Shows the dialog and waits; true when the person confirmed a choice.
BOOL GetOpenFileName(OPENFILENAME* dialog);
BOOL GetSaveFileName(OPENFILENAME* dialog);

// Chooses in place of the person: fills paths with the full paths chosen and returns true, or
// returns false for a cancelled dialog. A seam kept on purpose: what a person chooses differs
// between runs.
typedef bool (*FileDialogAnswerHook)(const OPENFILENAME& dialog, bool save, std::vector<std::string>& paths);
// Installs the hook; null asks the dialog program again.
void SetFileDialogAnswerHook(FileDialogAnswerHook hook);
