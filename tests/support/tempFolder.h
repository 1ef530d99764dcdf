// A temporary folder for one test, made under the system's temporary folder and removed with
// everything in it when the test ends, with helpers to lay out and read back small trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TempFolder
{
public:
   TempFolder()
   {
      std::string pattern = processFolder() + "/XXXXXX";
      if (!mkdtemp(pattern.data()))
         ADD_FAILURE() << "cannot make a temporary folder";
      mPath = pattern;
   }
   ~TempFolder()
   {
      std::error_code ignored;
      std::filesystem::remove_all(mPath, ignored);
   }
   TempFolder(const TempFolder&) = delete;
   TempFolder& operator=(const TempFolder&) = delete;

   const std::string& path() const { return mPath; }
   // The full path of a relative name inside the folder.
   std::string operator/(const std::string& name) const { return mPath + "/" + name; }

   // Writes a file (making the folders above it) and returns its full path.
   std::string writeFile(const std::string& name, const std::string& contents) const
   {
      std::string full = *this / name;
      std::filesystem::create_directories(std::filesystem::path(full).parent_path());
      std::ofstream out(full, std::ios::binary);
      out << contents;
      return full;
   }
   std::string makeFolder(const std::string& name) const
   {
      std::string full = *this / name;
      std::filesystem::create_directories(full);
      return full;
   }
   // The bytes of a file, read past any lock the engine holds on it.
   static std::string readFile(const std::string& fullPath)
   {
      std::ifstream in(fullPath, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   // The files beside a file whose names begin with its own and a '.': what a writer that
   // replaces it might leave behind.
   static std::vector<std::string> filesBeside(const std::string& fullPath)
   {
      std::filesystem::path path(fullPath);
      std::string prefix = path.filename().string() + ".";
      std::vector<std::string> found;
      for (const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
         if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path().filename().string());
      return found;
   }

private:
   // The folder every temporary folder of the test process lies in, removed when the process
   // exits. A death test's child, which runs the test again and ends without running
   // destructors, finds it through the environment and makes its folders there too.
   static const std::string& processFolder()
   {
      // Never destroyed: the removal at exit still reads it.
      static const std::string* folder = new std::string([] {
         constexpr const char* Variable = "QUORREL_TEST_FOLDER";
         if (const char* inherited = std::getenv(Variable))
            return std::string(inherited);
         std::string pattern = (std::filesystem::temp_directory_path() / "quorrelTest.XXXXXX").string();
         if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make the test process's temporary folder";
         setenv(Variable, pattern.c_str(), 1);
         std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(processFolder(), ignored);
         });
         return pattern;
      }());
      return *folder;
   }


   std::string mPath;
};
