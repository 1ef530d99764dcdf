// GuiControlProfile: the shared look and behaviour flags of controls (colours, border style,
// font, alignment, a bitmap cut into cells, focus flags), with the reference count that keeps
// its font and bitmap loaded while an awake control uses it; and TypeGuiProfile, the console
// type of profile fields, which holds a reference of its own.
#pragma once

#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "core/vector.h"
#include "dgl/gFont.h"
#include "dgl/textureHandle.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sim/simObject.h"

DefineConsoleType(TypeGuiProfile)

class AudioProfile;

class GuiControlProfile : public SimObject
{
public:
   DECLARE_CONSOLE_CLASS(GuiControlProfile, SimObject);

   // Text alignment of the justify field.
   enum AlignmentType : S32
   {
      LeftJustify = 0,
      RightJustify = 1,
      CenterJustify = 2,
   };

   static constexpr U32 FontColorCount = 10;

   GuiControlProfile();
   ~GuiControlProfile() override;

   [[gnu::cold]] static void declareFields();
   bool onAdd() override;

   // Raises the count; the first reference loads the font, the bitmap and, for the
   // bitmap-array borders, the cells.
   void addReference();
   // Lowers the count (never below 0); the last release lets the font and the texture go.
   void releaseReference();
   S32 getReferenceCount() const { return mRefCount; }

   // Cuts the loaded bitmap into cells once; the number of cells, 0 when there is no bitmap.
   S32 buildBitmapArray();

   // The profile of that name or id, or none when there is none or it is no profile.
   static GuiControlProfile* findByName(const char* name);

   S32 mRefCount = 0;
   bool mTabable = false;
   bool mCanKeyFocus = false;
   bool mModal = false;
   bool mOpaque = false;
   ColorI mFillColor;
   ColorI mFillColorHL;
   ColorI mFillColorNA;
   S32 mBorder = 0;
   S32 mBorderThickness = 1;
   ColorI mBorderColor;
   ColorI mBorderColorHL;
   ColorI mBorderColorNA;
   ColorI mBevelColorHL;
   ColorI mBevelColorLL;
   StringTableEntry mFontType = nullptr;
   S32 mFontSize = 0;
   // The text colour table; entries 0 to 5 are also the fields fontColor, fontColorHL,
   // fontColorNA, fontColorSEL, fontColorLink and fontColorLinkHL.
   ColorI mFontColors[FontColorCount];
   S32 mFontCharset = 0;
   Resource<GFont> mFont;
   S32 mAlignment = LeftJustify;
   bool mAutoSizeWidth = false;
   bool mAutoSizeHeight = false;
   bool mReturnTab = false;
   bool mNumbersOnly = false;
   bool mMouseOverSelected = false;
   ColorI mCursorColor;
   Point2I mTextOffset;
   StringTableEntry mBitmapName = nullptr;
   TextureHandle mTextureHandle;
   Vector<RectI> mBitmapArrayRects;
   AudioProfile* mSoundButtonDown = nullptr;
   AudioProfile* mSoundButtonOver = nullptr;
   SimObject* mProfileForChildren = nullptr;

private:
   // Copies the inherited settings from "GuiDefaultProfile" when it exists.
   void copyDefaults();
   void loadResources();
};

// Sets a profile pointer as the profile fields do: the same profile takes nothing; another
// releases the old one's reference and takes one on the new.
void assignProfileReference(GuiControlProfile*& slot, GuiControlProfile* profile);
