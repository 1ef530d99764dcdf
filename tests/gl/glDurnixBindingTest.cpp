// Binding the table to durnix, the Direct3D device's library beside the program: its context
// functions under "wd3d", its vertex-buffer functions and its extension lookup.
#include <gtest/gtest.h>

#include <cstring>

#include "gl/glBinding.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "support/consoleCapture.h"
#include "support/engineStart.h"

// There is no fixture here, so the test unbinds at its start, since a binding left in place would
// win over durnix, and again at its end.
TEST(GLDurnixBinding, ContextVertexBufferAndExtensionEntriesBind)
{
   EngineStart::startConsole();
   unbindGLLibrary();
   startConsoleCapture();
   ASSERT_TRUE(bindGLLibrary("durnix.dll", "glu32"));
   const std::string log = takeConsoleCapture();
   EXPECT_EQ(log.find("Missing WGL function"), std::string::npos) << log;
   EXPECT_EQ(log.find("Missing GLU function"), std::string::npos) << log;
   EXPECT_EQ(log.find("VertexBufferEXT"), std::string::npos) << log;
   EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_RENDERER)), "Direct3D");
   EXPECT_EQ(GLTable::gCall.wglCreateContext, GLTable::gLibrary.wglCreateContext);
   // Missing vertex-buffer functions print no message while binding, so the log cannot prove that
   // they were found. Comparing the slot that calls go through with the library's own pointer
   // does.
   EXPECT_EQ(GLTable::gCall.glAvailableVertexBufferEXT, GLTable::gLibrary.glAvailableVertexBufferEXT);

   startConsoleCapture();
   initGLExtensions();
   const std::string report = takeConsoleCapture();
   EXPECT_EQ(report.find("Missing OpenGL extension"), std::string::npos) << report;
   EXPECT_TRUE(gGLExtensionState.extCompiledVertexArray);
   EXPECT_TRUE(gGLExtensionState.extFogCoord);
   unbindGLLibrary();
}

// The GLU library is chosen separately from the GL library, so durnix is paired here with another
// one.
TEST(GLDurnixBinding, TolvaneServesEveryGLUEntry)
{
   EngineStart::startConsole();
   unbindGLLibrary();
   startConsoleCapture();
   ASSERT_TRUE(bindGLLibrary("durnix.dll", "tolvane.dll"));
   const std::string log = takeConsoleCapture();
   EXPECT_EQ(log.find("Missing GLU function"), std::string::npos) << log;
   // Slots have their own function types while stubs are stored as PROC, hence the casts. A slot
   // that differs from its entry's stub has been bound to a library function.
   EXPECT_NE(reinterpret_cast<PROC>(GLTable::gCall.gluOrtho2D), GLTable::findEntry("gluOrtho2D")->stub);
   EXPECT_NE(reinterpret_cast<PROC>(GLTable::gCall.gluUnProject), GLTable::findEntry("gluUnProject")->stub);
   EXPECT_NE(reinterpret_cast<PROC>(GLTable::gCall.gluBuild2DMipmaps), GLTable::findEntry("gluBuild2DMipmaps")->stub);
   unbindGLLibrary();
}
