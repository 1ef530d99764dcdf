// The file dialogs: the request becomes the dialog program's argument vector, its answer (one
// path per line) the Windows result shape.
#include "winapi/winFileDialog.h"

#include <sys/stat.h>

#include "winapi/winDialogProgram.h"

namespace
{
// Turns a dialog request into chosen paths and writes them back into its file and fileTitle. Both
// entry points go through runDialog, which takes the paths from the answer hook if one is
// installed and from askProgram otherwise, then applies the same limits to either source.
// storeResult runs after the checks have passed, so a cancelled or refused dialog does not reach
// it.
FileDialogAnswerHook sAnswerHook = nullptr;

// "Images (*.png;*.jpg)" NUL "*.png;*.jpg" NUL ... as the program's filters,
// "Images (*.png;*.jpg) | *.png *.jpg", the preselected one first.
std::vector<std::string> filterArguments(const OPENFILENAME& dialog)
{
   std::vector<std::string> filters;
   for (const char* entry = dialog.lpstrFilter; entry && *entry;)
   {
      const std::string description = entry;
      entry += description.size() + 1;
      // A description with no pattern after it ends the list and is dropped.
      if (!*entry)
         break;
      std::string patterns = entry;
      entry += patterns.size() + 1;
      for (char& c : patterns)
         if (c == ';')
            c = ' ';
      filters.push_back("--file-filter=" + description + " | " + patterns);
   }
   // The index counts from 1, and 0 or 1 keeps the order. With three filters and index 3, the
   // third and the first change places while the second stays.
   if (dialog.nFilterIndex > 1 && dialog.nFilterIndex <= filters.size())
      std::swap(filters[0], filters[dialog.nFilterIndex - 1]);
   return filters;
}

bool askProgram(const OPENFILENAME& dialog, bool save, std::vector<std::string>& paths)
{
   std::vector<std::string> words = {"zenity", "--file-selection", "--separator=\n"};
   if (save)
      words.push_back("--save");
   if (save && (dialog.Flags & OFN_OVERWRITEPROMPT))
      words.push_back("--confirm-overwrite");
   if (!save && (dialog.Flags & OFN_ALLOWMULTISELECT))
      words.push_back("--multiple");
   if (dialog.Flags & OFN_PICKFOLDER)
      words.push_back("--directory");
   if (dialog.lpstrTitle && *dialog.lpstrTitle)
      words.push_back(std::string("--title=") + dialog.lpstrTitle);
   std::string start = dialog.lpstrInitialDir && *dialog.lpstrInitialDir ? dialog.lpstrInitialDir : "";
   if (!start.empty())
      start += '/';
   if (dialog.lpstrInitialFile && *dialog.lpstrInitialFile)
      start = dialog.lpstrInitialFile;
   if (!start.empty())
      words.push_back("--filename=" + start);
   for (std::string& filter : filterArguments(dialog))
      words.push_back(std::move(filter));

   std::string output;
   if (!WinDialogProgram::run(words, output))
      return false;
   size_t begin = 0;
   while (begin < output.size())
   {
      size_t end = output.find('\n', begin);
      if (end == std::string::npos)
         end = output.size();
      // Empty pieces are skipped, so "/a/x\n/a/y\n" gives two paths. The split relies on the
      // newline passed as --separator above.
      if (end > begin)
         paths.push_back(output.substr(begin, end - begin));
      begin = end + 1;
   }
   return !paths.empty();
}

std::string folderOf(const std::string& path)
{
   const size_t slash = path.rfind('/');
   // The root keeps its slash: "/x" gives "/", while "/a/x" gives "/a" and a bare name gives an
   // empty folder.
   return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string nameOf(const std::string& path)
{
   const size_t slash = path.rfind('/');
   return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isFile(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Several files of one folder take the Windows multiple-selection shape; files of different
// folders cannot, and keep their full paths after an empty folder entry.
void storeResult(OPENFILENAME& dialog, const std::vector<std::string>& paths)
{
   dialog.file.clear();
   dialog.fileTitle.clear();
   if (paths.size() == 1)
   {
      dialog.file = paths[0];
      dialog.fileTitle = nameOf(paths[0]);
      return;
   }
   const std::string folder = folderOf(paths[0]);
   bool oneFolder = true;
   for (const std::string& path : paths)
      oneFolder = oneFolder && folderOf(path) == folder;
   dialog.file = oneFolder ? folder : std::string();
   // For /a/x and /a/y the result is "/a", NUL, "x", NUL, "y", NUL, and the string's own
   // terminator supplies the closing NUL. For /a/x and /b/y it starts with this NUL and the full
   // paths follow.
   dialog.file += '\0';
   for (const std::string& path : paths)
   {
      dialog.file += oneFolder ? nameOf(path) : path;
      dialog.file += '\0';
   }
}

BOOL runDialog(OPENFILENAME* dialog, bool save)
{
   if (!dialog)
      return FALSE;
   std::vector<std::string> paths;
   const bool chosen = sAnswerHook ? sAnswerHook(*dialog, save, paths) : askProgram(*dialog, save, paths);
   // Also covers a hook that returns true without paths; the code below and storeResult read
   // paths[0] unchecked.
   if (!chosen || paths.empty())
      return FALSE;
   // Where one path is allowed, the first is kept, so storeResult takes its single-path form.
   if (paths.size() > 1 && (save || !(dialog->Flags & OFN_ALLOWMULTISELECT)))
      paths.resize(1);
   // A folder that lacks the file it must hold cannot be chosen.
   if ((dialog->Flags & OFN_PICKFOLDER) && dialog->lpstrFolderMustHold && *dialog->lpstrFolderMustHold &&
       !isFile(paths[0] + "/" + dialog->lpstrFolderMustHold))
      return FALSE;
   storeResult(*dialog, paths);
   return TRUE;
}
} // namespace

BOOL GetOpenFileName(OPENFILENAME* dialog)
{
   return runDialog(dialog, false);
}

BOOL GetSaveFileName(OPENFILENAME* dialog)
{
   return runDialog(dialog, true);
}

void SetFileDialogAnswerHook(FileDialogAnswerHook hook)
{
   sAnswerHook = hook;
}
