// The file dialog objects: scripts set the fields of an OpenFileDialog, SaveFileDialog or
// OpenFolderDialog, call Execute, and read the choice from FileName, or from files0...filesN
// and fileCount when several files were chosen.
#pragma once

#include "core/stringTable.h"
#include "sim/simObject.h"

class FileDialog : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(FileDialog, SimObject);

   // Style bits.
   enum : U8
   {
      StyleOpen = 0x01,
      StyleSave = 0x02,
      StyleOverwritePrompt = 0x04,
      StyleMustExist = 0x08,
      StyleMultipleFiles = 0x10,
      StyleChangePath = 0x20,
      StyleFolder = 0x40,
   };
   // The longest default folder kept.
   static constexpr U32 MaxDefaultPathLength = 511;

   FileDialog();
   [[gnu::cold]] static void declareFields();

   // Shows the dialog; true when the person confirmed a choice, which is then stored.
   virtual bool Execute();

   U8 getStyle() const;

protected:
   void setStyle(U8 style);
   bool hasStyle(U8 bit) const { return getStyle() & bit; }
   // The byte offset of the flag of a style bit, for the bool field that is that flag.
   template <U8 Bit>
   static U32 styleFlagOffset();
   // Shows a stored flag as "true" or "false".
   static const char* flagText(ConsoleObject* object, const char* data);

   // The style, one flag per bit (flag n is bit 1 << n), so that each bool field is the very
   // flag it sets.
   bool mStyleFlags[8];
   StringTableEntry mFilters;
   StringTableEntry mFileName;
   StringTableEntry mDefaultPath;
   StringTableEntry mDefaultFile;
   StringTableEntry mTitle;
   // A file the chosen folder must hold (folder dialogs only).
   StringTableEntry mFolderMustHold;

private:
   static bool setDefaultPath(ConsoleObject* object, const char* data);
   static bool setDefaultFile(ConsoleObject* object, const char* data);
   static bool refuseWrite(ConsoleObject* object, const char* data);
   // Stores the chosen paths: several into files/fileCount, one into FileName.
   void storeResult(const char* result, bool severalFiles);
};

class OpenFileDialog : public FileDialog
{
public:
   DECLARE_CONSOLE_CLASS(OpenFileDialog, FileDialog);
   OpenFileDialog();
   [[gnu::cold]] static void declareFields();
};

class SaveFileDialog : public FileDialog
{
public:
   DECLARE_CONSOLE_CLASS(SaveFileDialog, FileDialog);
   SaveFileDialog();
   [[gnu::cold]] static void declareFields();
};

class OpenFolderDialog : public OpenFileDialog
{
public:
   DECLARE_CONSOLE_CLASS(OpenFolderDialog, OpenFileDialog);
   OpenFolderDialog();
   [[gnu::cold]] static void declareFields();
};
