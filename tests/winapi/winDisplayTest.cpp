// Display settings over a fake mode table: listing, the current mode, mode changes and the
// "bad mode" answer, the gamma ramp, and the system version seam.
#include <gtest/gtest.h>

#include <cstring>

#include "winapi/sdlGLContext.h"
#include "winapi/winDisplay.h"

namespace
{
// Each entry gives the valid fields, then depth, width and height. The tests rely on the first
// being the desktop mode, on 800 x 600 existing in two depths, and on 1280 x 1024 having only 32
// bits.
const DEVMODE FakeModes[] = {
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 1280, 1024},
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 16, 800, 600},
   {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 32, 800, 600},
};

class FakeDisplay : public testing::Test
{
protected:
   // The count must match the table's length.
   void SetUp() override { WinDisplay::setFakeModes(FakeModes, 3); }
   void TearDown() override { WinDisplay::clearFakeModes(); }
};

TEST_F(FakeDisplay, ListsItsModesAndEntersOnlyListedOnes)
{
   DEVMODE mode;
   for (DWORD i = 0; i < 3; ++i)
   {
      ASSERT_TRUE(EnumDisplaySettings(nullptr, i, &mode));
      EXPECT_EQ(mode.dmPelsWidth, FakeModes[i].dmPelsWidth);
      EXPECT_EQ(mode.dmBitsPerPel, FakeModes[i].dmBitsPerPel);
   }
   // Index 3 is one past the last mode; this failure is how a caller knows the list has ended.
   EXPECT_FALSE(EnumDisplaySettings(nullptr, 3, &mode));

   struct ChangeCase
   {
      DWORD width, height, depth;
      LONG answer;
   };
   // The second case has a listed size with an unlisted depth, the third an unlisted size, so size
   // and depth must match the same entry.
   const ChangeCase cases[] = {
      {800, 600, 16, DISP_CHANGE_SUCCESSFUL},
      {800, 600, 24, DISP_CHANGE_BADMODE},
      {1024, 768, 32, DISP_CHANGE_BADMODE},
      {1280, 1024, 32, DISP_CHANGE_SUCCESSFUL},
   };
   for (const ChangeCase& c : cases)
   {
      DEVMODE wanted = {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, c.depth, c.width, c.height};
      EXPECT_EQ(ChangeDisplaySettings(&wanted, CDS_FULLSCREEN), c.answer) << c.width << "x" << c.height << "x" << c.depth;
   }
   // The loop ended in 1280 x 1024 at 32 bits, the same as the desktop. A different mode is
   // entered first, so that the return to the desktop by the null call can be seen.
   DEVMODE entered = {DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 16, 800, 600};
   ChangeDisplaySettings(&entered, CDS_FULLSCREEN);
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
   EXPECT_EQ(mode.dmPelsWidth, 800u);
   EXPECT_EQ(mode.dmBitsPerPel, 16u);
   EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
   EXPECT_EQ(mode.dmPelsWidth, 1280u);
   EXPECT_EQ(mode.dmBitsPerPel, 32u);
}

TEST_F(FakeDisplay, FieldsLeftOutKeepTheCurrentMode)
{
   // Only the size: the depth stays the desktop's 32 bits.
   DEVMODE sizeOnly = {DM_PELSWIDTH | DM_PELSHEIGHT, 0, 800, 600};
   ASSERT_EQ(ChangeDisplaySettings(&sizeOnly, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
   DEVMODE mode;
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
   EXPECT_EQ(mode.dmPelsWidth, 800u);
   EXPECT_EQ(mode.dmBitsPerPel, 32u);
   // Only the depth: the size stays 800 x 600.
   DEVMODE depthOnly = {DM_BITSPERPEL, 16, 0, 0};
   // The depth is combined with the size set just before, giving 800 x 600 x 16, which is listed.
   ASSERT_EQ(ChangeDisplaySettings(&depthOnly, 0), DISP_CHANGE_SUCCESSFUL);
   ASSERT_TRUE(EnumDisplaySettings(nullptr, ENUM_CURRENT_SETTINGS, &mode));
   EXPECT_EQ(mode.dmPelsHeight, 600u);
   EXPECT_EQ(mode.dmBitsPerPel, 16u);
   // 1280 x 1024 has no 16-bit mode.
   DEVMODE largeSize = {DM_PELSWIDTH | DM_PELSHEIGHT, 0, 1280, 1024};
   // The current depth is now 16, so the request becomes 1280 x 1024 x 16 and is refused. From the
   // desktop's 32 bits the same size would be found.
   EXPECT_EQ(ChangeDisplaySettings(&largeSize, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
   ChangeDisplaySettings(nullptr, 0);
}

TEST_F(FakeDisplay, KeepsTheGammaRampItIsGiven)
{
   // Three channels of 256 entries, one after another.
   uint16_t ramps[3 * 256];
   EXPECT_FALSE(GetDeviceGammaRamp(nullptr, ramps));
   EXPECT_EQ(GetDC(nullptr), nullptr);
   // GetDC gives no context for a null window here, so the test makes its own; the ramp calls
   // refuse a null one.
   WinDeviceContext dc;
   ASSERT_TRUE(GetDeviceGammaRamp(&dc, ramps));
   // A fresh fake display has the identity ramp.
   EXPECT_EQ(ramps[0], 0);
   EXPECT_EQ(ramps[255], 65535);
   // Entry 128 of the second channel. The identity ramp is index times 257, which takes 255 to
   // exactly 65535 and 128 to 32896.
   EXPECT_EQ(ramps[256 + 128], 128 * 257);
   // Halving makes the ramp differ from the identity, 65535 becoming 32767, so reading it back
   // proves that it was stored.
   for (uint16_t& value : ramps)
      value = uint16_t(value / 2);
   ASSERT_TRUE(SetDeviceGammaRamp(&dc, ramps));
   uint16_t readBack[3 * 256] = {};
   ASSERT_TRUE(GetDeviceGammaRamp(&dc, readBack));
   EXPECT_EQ(std::memcmp(ramps, readBack, sizeof(ramps)), 0);
}

TEST(SystemVersion, IsWindowsNT51UnlessATestSaysOtherwise)
{
   OSVERSIONINFO version = {};
   ASSERT_TRUE(GetVersionEx(&version));
   EXPECT_EQ(version.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
   EXPECT_EQ(version.dwMajorVersion, 5u);
   EXPECT_EQ(version.dwMinorVersion, 1u);
   WinDisplay::failVersion(true);
   EXPECT_FALSE(GetVersionEx(&version));
   // The forced failure lasts until it is switched off, so it must not be left on for later tests.
   WinDisplay::failVersion(false);
}
} // namespace
