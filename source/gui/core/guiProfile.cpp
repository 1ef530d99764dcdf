// GuiControlProfile: defaults inherited from "GuiDefaultProfile", the fields, the reference
// count that loads and lets go of the font and the bitmap, and TypeGuiProfile.
#include "gui/core/guiProfile.h"

#include "audio/audioDataBlocks.h"
#include "console/console.h"
#include "console/mathConsoleTypes.h"
#include "console/stringStack.h"
#include "gui/core/guiBitmapArray.h"
#include "platform/platformString.h"
#include "sim/simBase.h"
#include "sim/simManager.h"
#include "sim/simSet.h"

// Holds the look and behaviour settings that controls share, and loads the font and bitmap they
// name only while something refers to the profile. The constructor copies the settings of
// "GuiDefaultProfile", and console fields may then overwrite them. Holders reach the count through
// assignProfileReference or directly through addReference and releaseReference; going from 0 to 1
// loads the resources, and going back to 0 lets the font and texture go. The TypeGuiProfile setter
// takes the same counted path, so a profile pointer written through it always carries a reference.
IMPLEMENT_CONSOLE_CLASS(GuiControlProfile);

namespace
{
// Each entry pairs a stored value with its text, so the order of the rows need not follow the
// values: "right" is 1 and "center" is 2.
const EnumTable::Enums AlignEnums[] = {
   {GuiControlProfile::LeftJustify, "left"},
   {GuiControlProfile::CenterJustify, "center"},
   {GuiControlProfile::RightJustify, "right"},
};
// The count must match the number of rows in AlignEnums.
const EnumTable AlignTable = {3, AlignEnums};

const EnumTable::Enums CharsetEnums[] = {
   {0, "ANSI"},      {1, "SYMBOL"},  {2, "SHIFTJIS"},    {3, "HANGEUL"}, {4, "HANGUL"},
   {5, "GB2312"},    {6, "CHINESEBIG5"}, {7, "OEM"},     {8, "JOHAB"},   {9, "HEBREW"},
   {10, "ARABIC"},   {11, "GREEK"},  {12, "TURKISH"},    {13, "VIETNAMESE"}, {14, "THAI"},
   {15, "EASTEUROPE"}, {16, "RUSSIAN"}, {17, "MAC"},     {18, "BALTIC"},
};
const EnumTable CharsetTable = {19, CharsetEnums};

// The folder font caches are kept in, read from $GUI::fontCacheDirectory at every first
// reference and used by the font loads of every profile.
StringTableEntry sFontCacheDirectory = nullptr;
} // namespace

GuiControlProfile::GuiControlProfile()
{
   // Defaults are taken at construction, before any field of this object can be written. A later
   // change to "GuiDefaultProfile" does not reach profiles that already exist.
   copyDefaults();
}

GuiControlProfile::~GuiControlProfile()
{
   // Both resources go whatever the reference count says, so a holder must have given up its
   // pointer before the profile is destroyed.
   mTextureHandle.release();
   mFont = nullptr;
}

// Only settings are copied. The reference count, the font, the texture and the bitmap cells stay
// this profile's own and are filled on its own first reference.
void GuiControlProfile::copyDefaults()
{
   GuiControlProfile* def = nullptr;
   // With no default profile to copy from, the members keep the initial values given in the class.
   if (!Sim::findObject("GuiDefaultProfile", def))
      return;
   mTabable = def->mTabable;
   mCanKeyFocus = def->mCanKeyFocus;
   mOpaque = def->mOpaque;
   mFillColor = def->mFillColor;
   mFillColorHL = def->mFillColorHL;
   mFillColorNA = def->mFillColorNA;
   mBorder = def->mBorder;
   mBorderThickness = def->mBorderThickness;
   mBorderColor = def->mBorderColor;
   mBorderColorHL = def->mBorderColorHL;
   mBorderColorNA = def->mBorderColorNA;
   mBevelColorHL = def->mBevelColorHL;
   mBevelColorLL = def->mBevelColorLL;
   mFontType = def->mFontType;
   mFontSize = def->mFontSize;
   mFontCharset = def->mFontCharset;
   // The whole table is copied, including entries 6 to 9, which have no field name of their own
   // and are reached only through the fontColors array.
   for (U32 i = 0; i < FontColorCount; i++)
      mFontColors[i] = def->mFontColors[i];
   mBitmapName = def->mBitmapName;
   mTextOffset = def->mTextOffset;
   // The sound pointers, like mProfileForChildren below, are copied as plain pointers; both
   // profiles then refer to the same objects.
   mSoundButtonDown = def->mSoundButtonDown;
   mSoundButtonOver = def->mSoundButtonOver;
   mModal = def->mModal;
   mAlignment = def->mAlignment;
   mAutoSizeWidth = def->mAutoSizeWidth;
   mAutoSizeHeight = def->mAutoSizeHeight;
   mReturnTab = def->mReturnTab;
   mNumbersOnly = def->mNumbersOnly;
   mCursorColor = def->mCursorColor;
   mProfileForChildren = def->mProfileForChildren;
}

void GuiControlProfile::declareFields()
{
   Parent::declareFields();
   addField("tab", TypeBool, FieldOffset(mTabable, GuiControlProfile));
   addField("canKeyFocus", TypeBool, FieldOffset(mCanKeyFocus, GuiControlProfile));
   addField("mouseOverSelected", TypeBool, FieldOffset(mMouseOverSelected, GuiControlProfile));
   addField("modal", TypeBool, FieldOffset(mModal, GuiControlProfile));
   addField("opaque", TypeBool, FieldOffset(mOpaque, GuiControlProfile));
   addField("fillColor", TypeColorI, FieldOffset(mFillColor, GuiControlProfile));
   addField("fillColorHL", TypeColorI, FieldOffset(mFillColorHL, GuiControlProfile));
   addField("fillColorNA", TypeColorI, FieldOffset(mFillColorNA, GuiControlProfile));
   addField("border", TypeS32, FieldOffset(mBorder, GuiControlProfile));
   addField("borderThickness", TypeS32, FieldOffset(mBorderThickness, GuiControlProfile));
   addField("borderColor", TypeColorI, FieldOffset(mBorderColor, GuiControlProfile));
   addField("borderColorHL", TypeColorI, FieldOffset(mBorderColorHL, GuiControlProfile));
   addField("borderColorNA", TypeColorI, FieldOffset(mBorderColorNA, GuiControlProfile));
   addField("bevelColorHL", TypeColorI, FieldOffset(mBevelColorHL, GuiControlProfile));
   addField("bevelColorLL", TypeColorI, FieldOffset(mBevelColorLL, GuiControlProfile));
   addField("fontType", TypeString, FieldOffset(mFontType, GuiControlProfile));
   addField("fontSize", TypeS32, FieldOffset(mFontSize, GuiControlProfile));
   addField("fontCharset", TypeEnum, FieldOffset(mFontCharset, GuiControlProfile), 1, &CharsetTable);
   addField("fontColors", TypeColorI, FieldOffset(mFontColors, GuiControlProfile), FontColorCount);
   // This field and the five after it lie over the table above, so writing fontColorNA changes
   // fontColors[2] and the reverse.
   addField("fontColor", TypeColorI, FieldOffset(mFontColors[0], GuiControlProfile));
   addField("fontColorHL", TypeColorI, FieldOffset(mFontColors[1], GuiControlProfile));
   addField("fontColorNA", TypeColorI, FieldOffset(mFontColors[2], GuiControlProfile));
   addField("fontColorSEL", TypeColorI, FieldOffset(mFontColors[3], GuiControlProfile));
   addField("fontColorLink", TypeColorI, FieldOffset(mFontColors[4], GuiControlProfile));
   addField("fontColorLinkHL", TypeColorI, FieldOffset(mFontColors[5], GuiControlProfile));
   addField("justify", TypeEnum, FieldOffset(mAlignment, GuiControlProfile), 1, &AlignTable);
   addField("textOffset", TypePoint2I, FieldOffset(mTextOffset, GuiControlProfile));
   addField("autoSizeWidth", TypeBool, FieldOffset(mAutoSizeWidth, GuiControlProfile));
   addField("autoSizeHeight", TypeBool, FieldOffset(mAutoSizeHeight, GuiControlProfile));
   addField("returnTab", TypeBool, FieldOffset(mReturnTab, GuiControlProfile));
   addField("numbersOnly", TypeBool, FieldOffset(mNumbersOnly, GuiControlProfile));
   addField("cursorColor", TypeColorI, FieldOffset(mCursorColor, GuiControlProfile));
   addField("bitmap", TypeFilename, FieldOffset(mBitmapName, GuiControlProfile));
   addField("soundButtonDown", TypeAudioProfilePtr, FieldOffset(mSoundButtonDown, GuiControlProfile));
   addField("soundButtonOver", TypeAudioProfilePtr, FieldOffset(mSoundButtonOver, GuiControlProfile));
   addField("profileForChildren", TypeSimObjectPtr, FieldOffset(mProfileForChildren, GuiControlProfile));
}

bool GuiControlProfile::onAdd()
{
   // A refusal by the parent ends the add before the profile can enter the data group.
   if (!Parent::onAdd())
      return false;
   // Without a started object model (an object stream read on its own) there is no group.
   if (SimGroup* group = Sim::getGuiDataGroup())
      group->addObject(this);
   return true;
}

GuiControlProfile* GuiControlProfile::findByName(const char* name)
{
   GuiControlProfile* profile = nullptr;
   // The returned flag is not needed, because profile starts as null and is what the caller tests.
   Sim::findObject(name, profile);
   return profile;
}

void GuiControlProfile::addReference()
{
   // The test sees the count before it is raised: 0 to 1 loads, 1 to 2 does not.
   if (mRefCount++ == 0)
      loadResources();
}

void GuiControlProfile::releaseReference()
{
   // Without this guard a surplus release would take the count to -1, and the next addReference
   // would then see -1 instead of 0 and skip the load.
   if (mRefCount == 0)
      return;
   // Going from 2 to 1 keeps everything loaded; only going from 1 to 0 drops the font and the
   // texture.
   if (--mRefCount == 0)
   {
      mFont = nullptr;
      mTextureHandle.release();
   }
}

// Failures are reported to the console and loading goes on. The reference still counts, so a
// holder can meet a null mFont or an empty texture handle.
void GuiControlProfile::loadResources()
{
   sFontCacheDirectory = StringTable::insert(Con::getVariable("$GUI::fontCacheDirectory"));
   // The font is made for the ANSI set whatever fontCharset says.
   mFont = GFont::create(mFontType, U32(mFontSize), sFontCacheDirectory, 0);
   if (mFont.isNull())
      Con::errorf("Failed to load/create profile font (%s/%d)", mFontType ? mFontType : "", mFontSize);

   // A profile that names no bitmap has nothing to load and nothing to report.
   if (mBitmapName && mBitmapName[0] && !mTextureHandle.setFile(mBitmapName, TextureKindKeepBitmap, false))
      Con::errorf("Failed to load profile bitmap (%s)", mBitmapName);

   // These two border styles use bitmap cells. The step must follow the bitmap load above, since
   // the cells are cut from what the texture handle holds.
   if (mBorder == -1 || mBorder == -2)
      buildBitmapArray();
}

S32 GuiControlProfile::buildBitmapArray()
{
   // Cells that are already there are kept, so repeated calls cost nothing and return the same
   // number.
   if (!mBitmapArrayRects.empty())
      return S32(mBitmapArrayRects.size());
   const GBitmap* bitmap = mTextureHandle.getBitmap();
   // A missing bitmap gives 0 silently; a failed scan below also gives 0 but is reported.
   if (!bitmap)
      return 0;
   mBitmapArrayRects.clear();
   if (!scanBitmapArray(*bitmap, mBitmapArrayRects))
   {
      Con::errorf("Failed to create bitmap array from %s for profile %s - couldn't ascertain seperator color!",
                  mBitmapName ? mBitmapName : "", getName() ? getName() : "");
      return 0;
   }
   return S32(mBitmapArrayRects.size());
}

void assignProfileReference(GuiControlProfile*& slot, GuiControlProfile* profile)
{
   // Returning early matters when the slot holds the only reference: a release followed by a new
   // reference would unload the font and bitmap just to load them again.
   if (profile == slot)
      return;
   // If this was the old profile's last reference, its font and texture go before the new profile
   // loads its own.
   if (slot)
      slot->releaseReference();
   slot = profile;
   if (slot)
      slot->addReference();
}

// ---- TypeGuiProfile ------------------------------------------------------------------------

ConsoleType("GuiProfile", TypeGuiProfile, sizeof(GuiControlProfile*));

// Writes the profile's name, its id when it has no name, or empty text for a null pointer.
ConsoleGetType(TypeGuiProfile)
{
   GuiControlProfile* profile = *static_cast<GuiControlProfile**>(dataPtr);
   char* buffer = Con::getReturnBuffer(256);
   const char* name = profile ? profile->getName() : nullptr;
   strFormat(buffer, 256, "%s", profile ? (name ? name : profile->getIdString()) : "");
   return buffer;
}

ConsoleSetType(TypeGuiProfile)
{
   // Anything other than exactly one argument counts as no name and leads to the default profile,
   // just as an unknown name does.
   GuiControlProfile* profile = argc == 1 ? GuiControlProfile::findByName(argv[0]) : nullptr;
   if (!profile)
      profile = GuiControlProfile::findByName("GuiDefaultProfile");
   // The slot becomes null only when "GuiDefaultProfile" cannot be found either. Going through the
   // counted assignment releases the profile the field held before.
   assignProfileReference(*static_cast<GuiControlProfile**>(dataPtr), profile);
}
