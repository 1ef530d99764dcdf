// tolvane's GLU functions, loaded from a folder where a recording GL library lies beside it in
// place of durnix: the matrices and images it hands to GL, and its coordinate mappings, against
// values computed here.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

// The function pointer types in this header belong to a library written in C, so they are declared
// with C linkage.
extern "C"
{
#include "tolvane/recordingGL.h"
}

namespace
{
typedef double GLdouble;
typedef int GLint;

constexpr GLint GLU_INVALID_ENUM = 100900;
constexpr GLint GLU_INVALID_VALUE = 100901;
constexpr unsigned GL_TEXTURE_1D = 0x0DE0;
constexpr unsigned GL_TEXTURE_2D = 0x0DE1;
constexpr unsigned GL_UNSIGNED_BYTE = 0x1401;
constexpr unsigned GL_FLOAT = 0x1406;
constexpr unsigned GL_RGBA = 0x1908;
constexpr unsigned GL_LUMINANCE = 0x1909;

// Holds one shared library open for as long as the object lives. A failed open leaves the handle
// null, which SetUp checks before a test looks anything up.
struct Library
{
   void* handle = nullptr;

   explicit Library(const char* file)
   {
      // RTLD_NOW makes a missing symbol fail the open itself instead of a later call in the middle
      // of a test. RTLD_LOCAL keeps the library's names from resolving those of libraries loaded
      // afterwards.
      handle = dlopen((std::string(TOLVANE_TEST_FOLDER) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
   }
   ~Library()
   {
      if (handle)
         dlclose(handle);
   }
   template <typename Function>
   Function get(const char* name) const
   {
      // The cast is unchecked: Function must match the real signature, or the arguments arrive
      // garbled.
      return reinterpret_cast<Function>(dlsym(handle, name));
   }
};

// Both libraries are opened once for the whole suite, and the records live inside the GL library.
// A test calls a function through glu and then reads through gl what arrived there, so the tests
// share state that SetUp has to reset.
class TolvaneTest : public testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      glu = new Library("libtolvane.so");
      // This must give the same loaded copy that tolvane calls. A second copy would have its own
      // record array, and the tests would find it empty.
      gl = new Library("libdurnix.so");
   }
   static void TearDownTestSuite()
   {
      delete glu;
      delete gl;
   }
   void SetUp() override
   {
      // A fatal failure in SetUp keeps the test body from running, so no test uses a null handle.
      ASSERT_NE(glu->handle, nullptr) << dlerror();
      ASSERT_NE(gl->handle, nullptr) << dlerror();
      gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
      // Restored for each test because the test of the largest texture lowers it.
      gl->get<SetMaxTextureSizeFunction>("setMaxTextureSize")(64);
   }

   // Copies the records out of the library, so the result stays valid after the next clear.
   static std::vector<RecordedCall> calls()
   {
      std::vector<RecordedCall> result;
      const int count = gl->get<RecordedCallCountFunction>("recordedCallCount")();
      for (int i = 0; i < count; i++)
         result.push_back(*gl->get<RecordedCallFunction>("recordedCall")(i));
      return result;
   }

   // The one matrix multiplied onto GL since the last clear.
   static std::vector<double> multipliedMatrix()
   {
      // The result is empty unless exactly one glMultMatrixf was recorded. A wrong name adds no
      // failure here; it shows up in the callers, which insist on 16 elements.
      const std::vector<RecordedCall> recorded = calls();
      EXPECT_EQ(recorded.size(), 1u);
      if (recorded.size() != 1 || std::string(recorded[0].name) != "glMultMatrixf")
         return {};
      return std::vector<double>(recorded[0].numbers, recorded[0].numbers + 16);
   }

   static Library* glu;
   static Library* gl;
};

Library* TolvaneTest::glu = nullptr;
Library* TolvaneTest::gl = nullptr;

// A column-major matrix applied to a point.
std::vector<double> apply(const std::vector<double>& m, double x, double y, double z)
{
   // The point has w = 1, so elements 12 to 14 add the translation. Column-major order puts row r
   // of column c at m[4 * c + r]. The resulting w is returned in out[3] and not divided out.
   std::vector<double> out(4);
   for (int row = 0; row < 4; row++)
      out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
   return out;
}

void expectMatrixNear(const std::vector<double>& actual, const std::vector<double>& expected)
{
   // A fatal failure leaves only this helper, and the calling test goes on; the check still keeps
   // the loop from reading past an empty matrix.
   ASSERT_EQ(actual.size(), 16u);
   // The tolerance grows with the value, as glMultMatrixf takes floats: an expected 1000 may be
   // off by 0.01, while values up to 1 may be off by 0.00001.
   for (int i = 0; i < 16; i++)
      EXPECT_NEAR(actual[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i]))) << "element " << i;
}

TEST_F(TolvaneTest, Ortho2DIsAnOrthoBetweenMinusOneAndOne)
{
   struct Case
   {
      double left, right, bottom, top;
   };
   // The first case has its bottom above its top, as window coordinates do, so the bounds must be
   // passed on unsorted.
   const Case cases[] = {{0, 640, 480, 0}, {-1.5, 2.5, -3, 7}};
   for (const Case& c : cases)
   {
      // Each case clears first, because the check below expects a single call.
      gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
      glu->get<void (*)(double, double, double, double)>("gluOrtho2D")(c.left, c.right, c.bottom, c.top);
      const std::vector<RecordedCall> recorded = calls();
      ASSERT_EQ(recorded.size(), 1u);
      EXPECT_STREQ(recorded[0].name, "glOrtho");
      const double expected[6] = {c.left, c.right, c.bottom, c.top, -1.0, 1.0};
      for (int i = 0; i < 6; i++)
         EXPECT_DOUBLE_EQ(recorded[0].numbers[i], expected[i]);
   }
}

TEST_F(TolvaneTest, PerspectiveMultipliesTheFrustumMatrix)
{
   struct Case
   {
      double fovy, aspect, zNear, zFar;
   };
   const Case cases[] = {{90, 1, 1, 100}, {60, 4.0 / 3.0, 0.1, 1000}, {45, 0.5, 2, 3}};
   auto perspective = glu->get<void (*)(double, double, double, double)>("gluPerspective");
   for (const Case& c : cases)
   {
      gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
      perspective(c.fovy, c.aspect, c.zNear, c.zFar);
      // The cotangent of half the angle; dividing by 360 instead of 180 does the halving. For 90
      // degrees this is 1 / tan(45 degrees) = 1.
      const double f = 1.0 / std::tan(c.fovy * M_PI / 360.0);
      const double n = c.zNear, fa = c.zFar;
      // Written column by column, so the -1 at index 11 makes w the distance in front of the eye.
      // For near 1 and far 100, element 10 is 101 / -99 and element 14 is 200 / -99.
      expectMatrixNear(multipliedMatrix(), {f / c.aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0,
                                            2 * fa * n / (n - fa), 0});
   }
   // A frustum without depth changes nothing.
   gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
   // Equal near and far planes would make the divisor n - fa zero.
   perspective(60, 1, 5, 5);
   EXPECT_TRUE(calls().empty());
}

TEST_F(TolvaneTest, LookAtMovesTheEyeToTheOriginLookingDownMinusZ)
{
   struct Case
   {
      double eye[3], center[3], up[3];
   };
   // The second case looks along the x axis. The third has an eye off the axes and an up direction
   // that is not at right angles to the view, so it needs the up direction straightened.
   const Case cases[] = {
      {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}}, {{3, 0, 0}, {0, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-4, 6, 0.5}, {0, 0, 1}}};
   auto lookAt = glu->get<void (*)(double, double, double, double, double, double, double, double, double)>("gluLookAt");
   for (const Case& c : cases)
   {
      gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
      lookAt(c.eye[0], c.eye[1], c.eye[2], c.center[0], c.center[1], c.center[2], c.up[0], c.up[1], c.up[2]);
      const std::vector<double> m = multipliedMatrix();
      ASSERT_EQ(m.size(), 16u);
      // The matrix is judged by where it sends three points, not by its elements: the eye to the
      // origin, the center straight ahead and the point above the eye to the upper half.
      const std::vector<double> eye = apply(m, c.eye[0], c.eye[1], c.eye[2]);
      const std::vector<double> center = apply(m, c.center[0], c.center[1], c.center[2]);
      const std::vector<double> above = apply(m, c.eye[0] + c.up[0], c.eye[1] + c.up[1], c.eye[2] + c.up[2]);
      const double distance = std::sqrt(std::pow(c.center[0] - c.eye[0], 2) + std::pow(c.center[1] - c.eye[1], 2) +
                                        std::pow(c.center[2] - c.eye[2], 2));
      for (int i = 0; i < 3; i++)
         EXPECT_NEAR(eye[i], 0.0, 1e-5);
      EXPECT_NEAR(center[0], 0.0, 1e-5);
      EXPECT_NEAR(center[1], 0.0, 1e-5);
      // The view keeps lengths. In the third case the step from eye to center is (-5, 4, -2.5), so
      // the center lands at z = -sqrt(47.25), about -6.87.
      EXPECT_NEAR(center[2], -distance, 1e-5);
      // Only the sign of y is certain: a tilted up direction also has a part along the view, which
      // shortens y and moves z.
      EXPECT_GT(above[1], 0.0);
      EXPECT_NEAR(above[0], 0.0, 1e-5);
   }
   // The first case is a plain step back along z.
   gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
   lookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
   expectMatrixNear(multipliedMatrix(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1});
}

TEST_F(TolvaneTest, PickMatrixTranslatesAndScalesThePickRegionToTheViewport)
{
   GLint viewport[4] = {0, 0, 100, 200};
   auto pick = glu->get<void (*)(double, double, double, double, GLint*)>("gluPickMatrix");
   pick(25, 50, 10, 20, viewport);
   const std::vector<RecordedCall> recorded = calls();
   ASSERT_EQ(recorded.size(), 2u);
   EXPECT_STREQ(recorded[0].name, "glTranslatef");
   // The viewport starts at 0, 0, so its origin drops out of the formula. Here x gives (100 - 50)
   // / 10 = 5 and y gives (200 - 100) / 20 = 5.
   EXPECT_DOUBLE_EQ(recorded[0].numbers[0], (100 - 2 * 25) / 10.0);
   EXPECT_DOUBLE_EQ(recorded[0].numbers[1], (200 - 2 * 50) / 20.0);
   EXPECT_DOUBLE_EQ(recorded[0].numbers[2], 0.0);
   EXPECT_STREQ(recorded[1].name, "glScalef");
   // The scale is viewport size over pick size: 100 / 10 across and 200 / 20 up. It is recorded
   // after the translation, so it acts on points first.
   EXPECT_DOUBLE_EQ(recorded[1].numbers[0], 10.0);
   EXPECT_DOUBLE_EQ(recorded[1].numbers[1], 10.0);
   EXPECT_DOUBLE_EQ(recorded[1].numbers[2], 1.0);
   // An empty pick region changes nothing.
   gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
   // One zero side is enough to make the region empty; its width would be a divisor.
   pick(25, 50, 0, 20, viewport);
   EXPECT_TRUE(calls().empty());
}

// Serves gluProject and gluUnProject alike: a point, the model and projection matrices, the
// viewport and three results. The return value is 1 on success and 0 on failure.
typedef GLint (*ProjectFunction)(double, double, double, const double*, const double*, const GLint*, double*,
                                 double*, double*);

TEST_F(TolvaneTest, ProjectMapsClipSpaceOntoTheViewport)
{
   auto project = glu->get<ProjectFunction>("gluProject");
   const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   const GLint viewport[4] = {10, 20, 640, 480};
   double x = 0, y = 0, z = 0;
   ASSERT_EQ(project(0.5, -0.5, 0.0, identity, identity, viewport, &x, &y, &z), 1);
   // Clip coordinates from -1 to 1 spread over the viewport: x is 10 + (1 + 0.5) * 640 / 2 = 490
   // and y is 20 + (1 - 0.5) * 480 / 2 = 140. Depth maps to 0 to 1, so 0 becomes 0.5. Unequal
   // offsets and sizes expose swapped axes.
   EXPECT_DOUBLE_EQ(x, 10 + 1.5 * 320);
   EXPECT_DOUBLE_EQ(y, 20 + 0.5 * 240);
   EXPECT_DOUBLE_EQ(z, 0.5);
   // A point the projection sends to w = 0 has no window position.
   const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
   // The last element of flat is 0 where the identity has 1, so w is 0 for this point and cannot
   // be divided by.
   EXPECT_EQ(project(1, 2, 3, identity, flat, viewport, &x, &y, &z), 0);
}

TEST_F(TolvaneTest, UnProjectInvertsProjectThroughPerspectiveAndView)
{
   auto project = glu->get<ProjectFunction>("gluProject");
   auto unProject = glu->get<ProjectFunction>("gluUnProject");
   // A perspective projection (60 degrees, 4:3, 1 to 100) and a view with rotation and translation.
   const double f = 1.0 / std::tan(M_PI / 6.0);
   // The same layout as the gluPerspective test expects, with near 1 and far 100 worked in:
   // element 10 is -101 / 99 and element 14 is -200 / 99.
   const double projection[16] = {f / (4.0 / 3.0), 0, 0, 0, 0, f, 0, 0, 0, 0, -101.0 / 99.0, -1, 0, 0, -200.0 / 99.0, 0};
   const double c = std::cos(0.3), s = std::sin(0.3);
   // A turn of 0.3 radians about the y axis, then a move by (1.5, -2, -20). The move puts the
   // three points about 17 to 25 units in front of the eye, between the near and far planes.
   const double model[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 1.5, -2, -20, 1};
   const GLint viewport[4] = {0, 0, 800, 600};
   const double points[][3] = {{0, 0, 0}, {3, -1, 4}, {-2.5, 2, -6}};
   for (const auto& point : points)
   {
      double wx, wy, wz, ox, oy, oz;
      ASSERT_EQ(project(point[0], point[1], point[2], model, projection, viewport, &wx, &wy, &wz), 1);
      ASSERT_EQ(unProject(wx, wy, wz, model, projection, viewport, &ox, &oy, &oz), 1);
      // The whole round trip is done in doubles, so the tolerance can be far tighter than for
      // matrices that pass through floats.
      EXPECT_NEAR(ox, point[0], 1e-9);
      EXPECT_NEAR(oy, point[1], 1e-9);
      EXPECT_NEAR(oz, point[2], 1e-9);
   }
   // A singular transform cannot be inverted.
   const double zero[16] = {};
   double ox, oy, oz;
   // A model matrix of zeros makes the combined matrix zero whatever the projection is. The three
   // results are not looked at after a failure.
   EXPECT_EQ(unProject(1, 1, 0.5, zero, projection, viewport, &ox, &oy, &oz), 0);
}

// Format, then size, type and pixels of the input, then the same three for the output. The result
// is 0 on success or a GLU error code.
typedef GLint (*ScaleFunction)(unsigned, GLint, GLint, unsigned, const void*, GLint, GLint, unsigned, void*);

TEST_F(TolvaneTest, ScaleImageAveragesTheAreaEachPixelCovers)
{
   auto scale = glu->get<ScaleFunction>("gluScaleImage");
   struct Case
   {
      GLint widthIn, heightIn;
      std::vector<unsigned char> in;
      GLint widthOut, heightOut;
      std::vector<unsigned char> expected;
   };
   // Adding 2 before dividing by 4 rounds to nearest: the first block sums to 141 and gives 35,
   // the second to 220 and gives 55. In the three to two case each output pixel covers 1.5 input
   // pixels: (0 + 45) / 1.5 = 30 and (45 + 180) / 1.5 = 150. Rows follow each other without
   // padding.
   const Case cases[] = {
      // Halving: each output pixel is its 2 x 2 block's mean, rounded.
      {4, 2, {10, 20, 30, 40, 50, 61, 70, 80}, 2, 1, {(10 + 20 + 50 + 61 + 2) / 4, (30 + 40 + 70 + 80 + 2) / 4}},
      // Doubling: each output pixel lies inside one input pixel.
      {2, 1, {7, 200}, 4, 1, {7, 7, 200, 200}},
      // Three to two: the middle input pixel is shared half and half.
      {3, 1, {0, 90, 180}, 2, 1, {(unsigned char)((0 * 1.0 + 90 * 0.5) / 1.5 + 0.5), (unsigned char)((90 * 0.5 + 180 * 1.0) / 1.5 + 0.5)}},
      // The same size copies.
      {2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
   };
   for (const Case& c : cases)
   {
      // The filler 0xEE occurs in no expected result, so a pixel left unwritten fails the
      // comparison.
      std::vector<unsigned char> out(c.expected.size(), 0xEE);
      ASSERT_EQ(scale(GL_LUMINANCE, c.widthIn, c.heightIn, GL_UNSIGNED_BYTE, c.in.data(), c.widthOut, c.heightOut,
                      GL_UNSIGNED_BYTE, out.data()),
                0);
      EXPECT_EQ(out, c.expected) << c.widthIn << "x" << c.heightIn << " to " << c.widthOut << "x" << c.heightOut;
   }
   unsigned char pixel[4] = {};
   // An unknown format and an input type other than bytes are both enum errors, while a negative
   // size is a value error.
   EXPECT_EQ(scale(0x1234, 1, 1, GL_UNSIGNED_BYTE, pixel, 1, 1, GL_UNSIGNED_BYTE, pixel), GLU_INVALID_ENUM);
   EXPECT_EQ(scale(GL_LUMINANCE, 1, 1, GL_FLOAT, pixel, 1, 1, GL_UNSIGNED_BYTE, pixel), GLU_INVALID_ENUM);
   EXPECT_EQ(scale(GL_LUMINANCE, -1, 1, GL_UNSIGNED_BYTE, pixel, 1, 1, GL_UNSIGNED_BYTE, pixel), GLU_INVALID_VALUE);
}

// The mean of each 2 x 2 block of an RGBA image, rounded.
std::vector<unsigned char> halve(const std::vector<unsigned char>& image, int width, int height)
{
   // A side of 1 stays 1 while the other goes on halving: 4 x 1 becomes 2 x 1, then 1 x 1.
   const int w = std::max(1, width / 2), h = std::max(1, height / 2);
   std::vector<unsigned char> out(size_t(w) * h * 4);
   for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
         for (int c = 0; c < 4; c++)
         {
            // Only pixels inside the image are counted. With a height of 1 a block holds 2 pixels,
            // and dividing by 4 would darken it by half.
            int sum = 0, count = 0;
            for (int dy = 0; dy < 2 && 2 * y + dy < height; dy++)
               for (int dx = 0; dx < 2 && 2 * x + dx < width; dx++, count++)
                  sum += image[((2 * y + dy) * width + 2 * x + dx) * 4 + c];
            // Adding 0.5 before the cut rounds to nearest: a sum of 141 over 4 gives 35, and 142
            // gives 36.
            out[(y * w + x) * 4 + c] = (unsigned char)(double(sum) / count + 0.5);
         }
   return out;
}

typedef GLint (*Build2DFunction)(unsigned, GLint, GLint, GLint, unsigned, unsigned, const void*);

TEST_F(TolvaneTest, Build2DMipmapsUploadsEveryLevelDownToOnePixel)
{
   std::vector<unsigned char> image(4 * 4 * 4);
   // All 64 bytes come out different, so a swapped pixel or color channel cannot go unnoticed.
   for (size_t i = 0; i < image.size(); i++)
      image[i] = (unsigned char)(i * 37 % 251);
   ASSERT_EQ(glu->get<Build2DFunction>("gluBuild2DMipmaps")(GL_TEXTURE_2D, 4, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE,
                                                             image.data()),
             0);
   const std::vector<RecordedCall> recorded = calls();
   // Sides 4, 2 and 1 make three levels.
   ASSERT_EQ(recorded.size(), 3u);
   std::vector<unsigned char> level = image;
   int size = 4;
   for (int i = 0; i < 3; i++)
   {
      EXPECT_STREQ(recorded[i].name, "glTexImage2D");
      EXPECT_EQ(recorded[i].level, i);
      EXPECT_EQ(recorded[i].components, 4);
      EXPECT_EQ(recorded[i].width, size);
      EXPECT_EQ(recorded[i].height, size);
      EXPECT_EQ(std::vector<unsigned char>(recorded[i].pixels, recorded[i].pixels + level.size()), level)
         << "level " << i;
      // Each expected level is made from the rounded bytes of the one before, not from the full
      // image, so the rounding of earlier levels carries on. After the last level the size becomes
      // 0, but the loop has ended by then.
      level = halve(level, size, size);
      size /= 2;
   }
}

TEST_F(TolvaneTest, MipmapLevelZeroTakesTheNearestPowerOfTwoWithinTheLargestTexture)
{
   struct Case
   {
      int width, height, largest;
      std::vector<std::pair<int, int>> levels;
   };
   // A side goes to the nearer power of two, and a tie goes up: 5 becomes 4, while 3 becomes 4 and
   // 6 becomes 8. In the last case the limit of 2 cuts 8 x 8 down to 2 x 2, so the chain starts
   // there.
   const Case cases[] = {
      {3, 5, 64, {{4, 4}, {2, 2}, {1, 1}}},
      {6, 1, 64, {{8, 1}, {4, 1}, {2, 1}, {1, 1}}},
      {8, 8, 2, {{2, 2}, {1, 1}}},
   };
   for (const Case& c : cases)
   {
      gl->get<ClearRecordedCallsFunction>("clearRecordedCalls")();
      // The limit must be in place before the build, which has to fit level zero within it. It
      // lasts until the next SetUp.
      gl->get<SetMaxTextureSizeFunction>("setMaxTextureSize")(c.largest);
      const std::vector<unsigned char> image(size_t(c.width) * c.height * 4, 128);
      ASSERT_EQ(glu->get<Build2DFunction>("gluBuild2DMipmaps")(GL_TEXTURE_2D, 4, c.width, c.height, GL_RGBA,
                                                                GL_UNSIGNED_BYTE, image.data()),
                0);
      const std::vector<RecordedCall> recorded = calls();
      ASSERT_EQ(recorded.size(), c.levels.size()) << c.width << "x" << c.height;
      for (size_t i = 0; i < recorded.size(); i++)
      {
         EXPECT_EQ(recorded[i].width, c.levels[i].first);
         EXPECT_EQ(recorded[i].height, c.levels[i].second);
         // A uniform image stays uniform at every level.
         EXPECT_EQ(recorded[i].pixels[0], 128);
      }
   }
}

TEST_F(TolvaneTest, Build1DMipmapsUploadsOneDimensionalLevels)
{
   const unsigned char row[8] = {0, 10, 20, 30, 40, 50, 60, 70};
   ASSERT_EQ(glu->get<GLint (*)(unsigned, GLint, GLint, unsigned, unsigned, const void*)>("gluBuild1DMipmaps")(
                GL_TEXTURE_1D, 1, 8, GL_LUMINANCE, GL_UNSIGNED_BYTE, row),
             0);
   const std::vector<RecordedCall> recorded = calls();
   ASSERT_EQ(recorded.size(), 4u);
   // Each value is the mean of two neighbours above it: 0 and 10 give 5, 5 and 25 give 15, 15 and
   // 55 give 35. All means are whole numbers, so rounding plays no part. Sides 8, 4, 2 and 1 make
   // the four levels.
   const std::vector<std::vector<unsigned char>> levels = {
      {0, 10, 20, 30, 40, 50, 60, 70}, {5, 25, 45, 65}, {15, 55}, {35}};
   for (size_t i = 0; i < levels.size(); i++)
   {
      EXPECT_STREQ(recorded[i].name, "glTexImage1D");
      EXPECT_EQ(recorded[i].width, int(levels[i].size()));
      EXPECT_EQ(std::vector<unsigned char>(recorded[i].pixels, recorded[i].pixels + levels[i].size()), levels[i]);
   }
   // A width of 0 is refused as a value error, though the other arguments are valid.
   EXPECT_EQ(glu->get<Build2DFunction>("gluBuild2DMipmaps")(GL_TEXTURE_2D, 4, 0, 4, GL_RGBA, GL_UNSIGNED_BYTE, row),
             GLU_INVALID_VALUE);
}
} // namespace
