// Profiles: the bitmap-array scanner on generated bitmaps, the reference count that loads and
// lets go of the bitmap, the defaults taken from "GuiDefaultProfile", and profile fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/guiBitmapArray.h"
#include "gui/guiBitmapFixtures.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
// Checks the scanner that cuts a bitmap into cells, and the control profiles that hold such a
// bitmap. The scanner layouts are drawn as rows of characters, turned into a bitmap and compared
// with the expected rectangles, each given as left, top, width and height. The profile tests set
// fields by name, take and drop references, and read back the texture, the cells and the count.
// They share the fixture's default profile, whose values have to be in place before a derived
// profile is made.
struct ScanCase
{
   const char* name;
   // One string per row of pixels, top row first. The top left character is the separator, '#' in
   // these layouts.
   std::vector<std::string> rows;
   std::vector<RectI> cells;
};

// A cell's width is counted along its top row and its height down its left column. In the second
// layout the cell at column 4 is 2 wide in row 1, but row 2 has a separator in column 4, so its
// height is 1 although column 5 goes on.
const ScanCase ScanCases[] = {
   {"one band of three cells then a second band",
    {"###########",
     "rrr#ggg#bbb",
     "rrr#ggg#bbb",
     "###########",
     "yy#ccccc###",
     "yy#ccccc###"},
    {RectI(0, 1, 3, 2), RectI(4, 1, 3, 2), RectI(8, 1, 3, 2), RectI(0, 4, 2, 2), RectI(3, 4, 5, 2)}},
   {"a short left column sets the height",
    {"######",
     "rrr#gg",
     "rrr##g",
     "rrr#gg",
     "######"},
    {RectI(0, 1, 3, 3), RectI(4, 1, 2, 1)}},
   {"only the first pixel is a separator",
    {"#rrr",
     "rrrr",
     "rrrr"},
    {RectI(0, 1, 4, 2)}},
   {"all separator", {"###", "###"}, {}},
   {"a single separator pixel", {"#"}, {}},
};

class BitmapArrayScan : public testing::TestWithParam<ScanCase>
{
};
} // namespace

// The layouts made only of separator must return true here as well: finding no cells is not a
// failure.
TEST_P(BitmapArrayScan, CellsComeInReadingOrder)
{
   const ScanCase& c = GetParam();
   std::unique_ptr<GBitmap> bitmap(GuiFixtures::bitmapOf(c.rows));
   Vector<RectI> cells;
   ASSERT_TRUE(scanBitmapArray(*bitmap, cells));
   // Stops on a different count, so that the loop cannot read past the expected cells.
   ASSERT_EQ(cells.size(), c.cells.size()) << c.name;
   for (U32 i = 0; i < cells.size(); i++)
      EXPECT_EQ(cells[i], c.cells[i]) << c.name << ", cell " << i;
}

INSTANTIATE_TEST_SUITE_P(Layouts, BitmapArrayScan, testing::ValuesIn(ScanCases),
                         [](const testing::TestParamInfo<ScanCase>& info) {
                            // GoogleTest takes only letters, digits and underscores in these
                            // names, so "all separator" becomes all_separator. The cast to U8
                            // keeps a negative char from reaching isalnum, where it would be
                            // undefined behaviour.
                            std::string name = info.param.name;
                            for (char& ch : name)
                               if (!isalnum(U8(ch)))
                                  ch = '_';
                            return name;
                         });

// False tells a bitmap with no first pixel from one made only of separator, which gives true and
// no cells.
TEST(BitmapArrayScanDegenerate, ABitmapWithoutPixelsHasNoSeparator)
{
   GBitmap empty;
   Vector<RectI> cells;
   EXPECT_FALSE(scanBitmapArray(empty, cells));
   EXPECT_TRUE(cells.empty());
}

using GuiProfiles = GuiTextureTest;

// Setting the fields loads nothing; the count going from 0 to 1 does. It then goes 2, 1, 0, and
// the texture is let go only at 0.
TEST_F(GuiProfiles, TheFirstReferenceLoadsTheBitmapAndCutsItsCells)
{
   writeImage("art/bar.png", GuiFixtures::bitmapOf({"#######", "rr#gg#b", "rr#gg#b"}));
   GuiControlProfile* profile = makeProfile("BarProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/bar");
   profile->setDataField(StringTable::insert("border"), nullptr, "-2");
   EXPECT_TRUE(profile->mTextureHandle.isNull());

   profile->addReference();
   EXPECT_FALSE(profile->mTextureHandle.isNull());
   ASSERT_EQ(profile->mBitmapArrayRects.size(), 3u);
   // The top row of cells reads rr#gg#b, so the second cell starts at column 3 and is 2 wide.
   EXPECT_EQ(profile->mBitmapArrayRects[1], RectI(3, 1, 2, 2));
   profile->addReference();
   profile->releaseReference();
   EXPECT_FALSE(profile->mTextureHandle.isNull());
   profile->releaseReference();
   EXPECT_TRUE(profile->mTextureHandle.isNull());
   // The cells stay for the profile's life.
   EXPECT_EQ(profile->mBitmapArrayRects.size(), 3u);
   // One release more than there were references: the count stays at 0 and does not go negative.
   profile->releaseReference();
   EXPECT_EQ(profile->getReferenceCount(), 0);
}

TEST_F(GuiProfiles, AMissingBitmapIsReportedAndYieldsNoCells)
{
   GuiControlProfile* profile = makeProfile("MissingProfile");
   profile->setDataField(StringTable::insert("bitmap"), nullptr, "art/none");
   startConsoleCapture();
   profile->addReference();
   const std::string log = takeConsoleCapture();
   EXPECT_NE(log.find("Failed to load profile bitmap ("), std::string::npos) << log;
   EXPECT_EQ(profile->buildBitmapArray(), 0);
   profile->releaseReference();
}

TEST_F(GuiProfiles, AProfileThatNamesNoBitmapLoadsWithoutAReport)
{
   GuiControlProfile* profile = makeProfile("PlainProfile");
   startConsoleCapture();
   profile->addReference();
   const std::string log = takeConsoleCapture();
   EXPECT_EQ(log.find("Failed to load profile bitmap"), std::string::npos) << log;
   EXPECT_TRUE(profile->mTextureHandle.isNull());
   profile->releaseReference();
}

// The default profile is changed before the new one is made, because the values are taken over at
// that point.
TEST_F(GuiProfiles, NewProfilesStartFromTheDefaultProfile)
{
   mDefaultProfile->mOpaque = true;
   mDefaultProfile->mBorder = 3;
   mDefaultProfile->mFillColor = ColorI(1, 2, 3);
   mDefaultProfile->mFontColors[7] = ColorI(7, 7, 7);
   mDefaultProfile->mMouseOverSelected = true;
   GuiControlProfile* profile = makeProfile("DerivedProfile");
   EXPECT_TRUE(profile->mOpaque);
   EXPECT_EQ(profile->mBorder, 3);
   EXPECT_EQ(profile->mFillColor, ColorI(1, 2, 3));
   EXPECT_EQ(profile->mFontColors[7], ColorI(7, 7, 7));
   // Not taken over, although the default profile has it set.
   EXPECT_FALSE(profile->mMouseOverSelected);
   EXPECT_EQ(profile->getGroup(), Sim::getGuiDataGroup());

   // Named colours are entries of the one table.
   profile->setDataField(StringTable::insert("fontColorSEL"), nullptr, "9 8 7 255");
   EXPECT_EQ(profile->mFontColors[3], ColorI(9, 8, 7));
   profile->setDataField(StringTable::insert("justify"), nullptr, "center");
   EXPECT_EQ(profile->mAlignment, GuiControlProfile::CenterJustify);
}

// Naming the same profile twice must leave its count at 1. A change of profile drops the old
// reference and takes the new one.
TEST_F(GuiProfiles, AProfileFieldHoldsOneReferenceAndFallsBackToTheDefault)
{
   GuiControlProfile* first = makeProfile("FirstProfile");
   GuiControlProfile* second = makeProfile("SecondProfile");
   GuiControl* control = makeControl(nullptr, RectI(0, 0, 10, 10));
   const StringTableEntry field = StringTable::insert("Profile");
   control->setDataField(field, nullptr, "FirstProfile");
   control->setDataField(field, nullptr, "FirstProfile");
   EXPECT_EQ(first->getReferenceCount(), 1);
   control->setDataField(field, nullptr, "SecondProfile");
   EXPECT_EQ(first->getReferenceCount(), 0);
   EXPECT_EQ(second->getReferenceCount(), 1);
   EXPECT_STREQ(control->getDataField(field, nullptr), "SecondProfile");
   // An unknown name does not leave the old profile in place: its reference is dropped too.
   control->setDataField(field, nullptr, "NoSuchProfile");
   EXPECT_EQ(control->getControlProfile(), mDefaultProfile);
   EXPECT_EQ(second->getReferenceCount(), 0);
}
