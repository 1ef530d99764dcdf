// The file that the readers of outside data are reading, named by the loader that opened it, so
// that a reader's refusal names the file without every reader being handed its name.
#pragma once

// Names a file for as long as it lives, on its own thread. Loads nest (a scene names its file, a
// tile map it loads names its own); the innermost is named. The name must outlive the scope.
class ReadingFile
{
public:
   explicit ReadingFile(const char* path);
   ~ReadingFile();
   ReadingFile(const ReadingFile&) = delete;
   ReadingFile& operator=(const ReadingFile&) = delete;

   // The file being read on this thread, or null when no loader named one.
   static const char* current();

private:
   const char* mOuter;
};
