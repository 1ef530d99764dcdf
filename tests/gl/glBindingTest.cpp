// Binding the GL entry-point table from recording virtual libraries: missing functions, the
// context prefix, binding twice, unbinding and libraries that do not load.
#include <gtest/gtest.h>

#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glRecordingModule.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

namespace
{
// Static storage keeps the array behind this list alive for the whole test program, so a test can
// hand it to registerModule as the names to leave out.
const std::initializer_list<const char*> VertexBufferNames = {
   "glAvailableVertexBufferEXT", "glAllocateVertexBufferEXT", "glLockVertexBufferEXT", "glUnlockVertexBufferEXT",
   "glSetVertexBufferEXT",       "glOffsetVertexBufferEXT",   "glFillVertexBufferEXT", "glFreeVertexBufferEXT"};

// The bound table is global and a second bind keeps the libraries already bound. A binding left
// over from another test would therefore win silently over the one a test asks for, which is why
// the fixture unbinds both before and after each test.
class GLBinding : public testing::Test
{
protected:
   void SetUp() override
   {
      EngineStart::startConsole();
      unbindGLLibrary();
      // The GLU module comes first, so a GL library a test registers later becomes the module that
      // supplies the context prefix and the procedure lookup.
      GLRecording::registerModule("recordingGLU", "wgl");
      GLRecording::clear();
   }
   void TearDown() override { unbindGLLibrary(); }
};

bool contains(const std::string& text, const std::string& part)
{
   return text.find(part) != std::string::npos;
}
} // namespace

// The log is searched for parts instead of being compared whole. The GLU and WGL summaries must be
// absent, because each group reports only its own missing names.
TEST_F(GLBinding, MissingFunctionIsReportedAndCallsReachItsStub)
{
   GLRecording::registerModule("withoutBegin", "wgl",
                                {"glBegin", "glAvailableVertexBufferEXT", "glAllocateVertexBufferEXT",
                                 "glLockVertexBufferEXT", "glUnlockVertexBufferEXT", "glSetVertexBufferEXT",
                                 "glOffsetVertexBufferEXT", "glFillVertexBufferEXT", "glFreeVertexBufferEXT"});
   startConsoleCapture();
   // The module is registered without ".dll" and asked for with it, so the bind succeeds only if
   // the extension makes no difference to finding the library.
   EXPECT_TRUE(bindGLLibrary("withoutBegin.dll", "recordingGLU"));
   const std::string bindLog = takeConsoleCapture();
   EXPECT_TRUE(contains(bindLog, " Missing OpenGL function 'glBegin'\n")) << bindLog;
   EXPECT_TRUE(contains(bindLog, "You are missing some OpenGL functions.  That's bad.\n")) << bindLog;
   EXPECT_FALSE(contains(bindLog, "GLU functions")) << bindLog;
   EXPECT_FALSE(contains(bindLog, "WGL Functions")) << bindLog;

   GLRecording::clear();
   startConsoleCapture();
   glBegin(GL_QUADS);
   glVertex2f(1.0f, 2.0f);
   glEnd();
   // The stub prints its message and returns, so the sequence carries on: the two functions that
   // were bound reach the recorder, and glBegin leaves no recorded call.
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glBegin\n");
   EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{"glVertex2f 1 2", "glEnd"}));
}

// Vertex-buffer functions are optional. Leaving out all eight keeps the bind successful and
// silent, and the gap shows only when one of them is called and its stub prints.
TEST_F(GLBinding, LibraryWithoutVertexBufferFunctionsBindsWithoutAMessage)
{
   GLRecording::registerModule("withoutVertexBuffers", "wgl", VertexBufferNames);
   startConsoleCapture();
   EXPECT_TRUE(bindGLLibrary("withoutVertexBuffers", "recordingGLU"));
   EXPECT_EQ(takeConsoleCapture(), "");
   startConsoleCapture();
   glFreeVertexBufferEXT(3);
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glFreeVertexBufferEXT\n");
}

// Missing names come out in the table's order and not in the order they were left out:
// wglMakeCurrent is printed before wglSwapBuffers although the list names it second. The GLU group
// is reported before the WGL group, and the bind still returns true.
TEST_F(GLBinding, MissingGLUAndWGLFunctionsAreReportedByGroup)
{
   GLRecording::registerModule("withoutSwap", "wgl", {"wglSwapBuffers", "wglMakeCurrent"});
   GLRecording::registerModule("withoutLookAt", "wgl", {"gluLookAt"});
   startConsoleCapture();
   EXPECT_TRUE(bindGLLibrary("withoutSwap", "withoutLookAt"));
   const std::string log = takeConsoleCapture();
   // Comparing the whole text also proves that the GL group, which is complete here, prints
   // nothing.
   EXPECT_EQ(log, " Missing GLU function 'gluLookAt'\n"
                  "You are missing some GLU functions.  That's bad.\n"
                  " Missing WGL function 'wglMakeCurrent'\n"
                  " Missing WGL function 'wglSwapBuffers'\n"
                  "You are missing some WGL Functions.  That's REALLY bad.\n");
}

// The library's name alone picks the prefix: durnix gives "wd3d" in either letter case and with or
// without ".dll", and the other two names give "wgl".
TEST_F(GLBinding, ContextFunctionsAreBoundUnderTheLibrarysPrefix)
{
   struct Case
   {
      const char* library;
      const char* prefix;
   };
   for (const Case& c : {Case{"durnix.dll", "wd3d"}, Case{"DURNIX", "wd3d"}, Case{"opengl32", "wgl"},
                         Case{"3dfxvgl", "wgl"}})
   {
      SCOPED_TRACE(c.library);
      GLRecording::registerModule(c.library, c.prefix);
      startConsoleCapture();
      EXPECT_TRUE(bindGLLibrary(c.library, "recordingGLU"));
      EXPECT_EQ(takeConsoleCapture(), "");
      GLRecording::clear();
      wglCreateContext(nullptr);
      wglMakeCurrent(nullptr, nullptr);
      wglSwapBuffers(nullptr);
      const std::string prefix = c.prefix;
      // Each pointer argument is recorded as "p", null or not. wglSwapBuffers keeps its plain name
      // under both prefixes because it is not one of the context functions.
      EXPECT_EQ(GLRecording::calls(), (std::vector<std::string>{prefix + "CreateContext p", prefix + "MakeCurrent p p",
                                                                "wglSwapBuffers p"}));
      // Unbinding must come before the next case, or its bind would keep this case's library.
      // Unregistering takes the virtual module away again, so that a later bind of durnix.dll does
      // not find this one.
      unbindGLLibrary();
      WinLibrary::unregisterVirtualModule(c.library);
   }
}

// A module called durnix that exports its context functions under "wgl" is still asked for "wd3d"
// names, so they count as missing while the fixed name wglSwapBuffers is found. The bind returns
// true all the same.
TEST_F(GLBinding, ContextFunctionsUnderAnotherPrefixAreMissing)
{
   GLRecording::registerModule("durnix", "wgl");
   startConsoleCapture();
   EXPECT_TRUE(bindGLLibrary("durnix.dll", "recordingGLU"));
   const std::string log = takeConsoleCapture();
   WinLibrary::unregisterVirtualModule("durnix");
   EXPECT_TRUE(contains(log, " Missing WGL function 'wd3dCreateContext'\n")) << log;
   EXPECT_TRUE(contains(log, " Missing WGL function 'wd3dDescribeLayerPlane'\n")) << log;
   EXPECT_FALSE(contains(log, "'wglSwapBuffers'")) << log;
   startConsoleCapture();
   wglCreateContext(nullptr);
   // The bind log gives the prefixed name that was looked up, but the stub prints the table's own
   // name, which starts with "wgl" whichever library was asked for.
   EXPECT_EQ(takeConsoleCapture(), "Could not load this WGLD3D function: wglCreateContext\n");
}

// The second bind returns true without changing anything. glClear tells the two libraries apart:
// the first lacks it, so reaching the stub proves that the first is still bound.
TEST_F(GLBinding, BindingWhileBoundKeepsTheFirstLibraries)
{
   GLRecording::registerModule("withoutClear", "wgl", {"glClear"});
   GLRecording::registerModule("complete", "wgl");
   EXPECT_TRUE(bindGLLibrary("withoutClear", "recordingGLU"));
   startConsoleCapture();
   EXPECT_TRUE(bindGLLibrary("complete", "recordingGLU"));
   glClear(GL_COLOR_BUFFER_BIT);
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glClear\n");
}

TEST_F(GLBinding, LibrariesThatDoNotLoadFailWithoutAMessage)
{
   GLRecording::registerModule("complete", "wgl");
   startConsoleCapture();
   EXPECT_FALSE(bindGLLibrary("noSuchGLLibrary", "recordingGLU"));
   // Here the GL library loads and only the GLU library fails, which is a different path from the
   // line before, where the GL library itself is not found.
   EXPECT_FALSE(bindGLLibrary("complete", "noSuchGLULibrary"));
   EXPECT_EQ(takeConsoleCapture(), "");
   // The GL library loaded by the failed attempt stays until the caller unbinds.
   startConsoleCapture();
   // The "complete" module does have glFlush, yet the call lands on the stub: entries are bound
   // only once both libraries have loaded.
   glFlush();
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glFlush\n");
}

// One function stands for each group: GL, GLU, GL extensions, context, WGL and WGL extensions. The
// message differs by group, so the expected text also shows which kind of stub answered.
TEST_F(GLBinding, UnbindingPutsEveryGroupBackOnItsStubs)
{
   GLRecording::registerModule("complete", "wgl");
   ASSERT_TRUE(bindGLLibrary("complete", "recordingGLU"));
   glFlush();
   // Nothing is cleared between the bind and this check, so a list holding glFlush alone also
   // shows that binding makes no recorded calls.
   EXPECT_EQ(GLRecording::calls(), std::vector<std::string>{"glFlush"});
   unbindGLLibrary();
   GLRecording::clear();
   startConsoleCapture();
   glFlush();
   gluOrtho2D(0, 1, 0, 1);
   glActiveTextureARB(0);
   wglGetCurrentDC();
   wglGetPixelFormat(nullptr);
   wglSwapIntervalEXT(1);
   EXPECT_EQ(takeConsoleCapture(), "Could not load this GL function: glFlush\n"
                                   "Could not load this GL function: gluOrtho2D\n"
                                   "Could not load this GL function: glActiveTextureARB\n"
                                   "Could not load this WGLD3D function: wglGetCurrentDC\n"
                                   "Could not load this WGL function: wglGetPixelFormat\n"
                                   "Could not load this WGLEXT function: wglSwapIntervalEXT\n");
   EXPECT_TRUE(GLRecording::calls().empty());
}

// SetUp leaves the table unbound, so these calls reach stubs. Zero, null and FALSE give a caller a
// defined result where the recording functions would mostly return 1.
TEST_F(GLBinding, StubsReturnZero)
{
   EXPECT_EQ(glGetError(), 0u);
   EXPECT_EQ(glGetString(GL_EXTENSIONS), nullptr);
   EXPECT_EQ(wglGetProcAddress("glBegin"), nullptr);
   EXPECT_EQ(wglSwapBuffers(nullptr), FALSE);
}

// A stub prints the name of its entry, so two entries sharing one stub would report the wrong
// function. Starting j at i + 1 compares each pair once: 394 * 393 / 2 = 77421 pairs.
TEST(GLTable, EveryEntryHasItsOwnStubAndName)
{
   // The count is pinned on purpose: adding an entry to the table or removing one means changing
   // this number too.
   EXPECT_EQ(GLTable::EntryCount, 394u);
   for (U32 i = 0; i < GLTable::EntryCount; i++)
      for (U32 j = i + 1; j < GLTable::EntryCount; j++)
      {
         EXPECT_NE(GLTable::Entries[i].stub, GLTable::Entries[j].stub) << GLTable::Entries[i].name;
         EXPECT_STRNE(GLTable::Entries[i].name, GLTable::Entries[j].name);
      }
}
