// The editing tools' small controls without a screen: the filter's knots, spline, mouse and
// refusals; the graph's samples, limits, types, scales and automatic sampling; the image
// list's ids and look-ups.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/controls/guiTextEditTestSupport.h"
#include "gui/controls/images/guiImageList.h"
#include "gui/controls/values/guiFilterCtrl.h"
#include "gui/controls/values/guiGraphCtrl.h"
#include "gui/guiTestSupport.h"
#include "support/consoleCapture.h"

using namespace GuiKeys;

namespace
{
// Drives a filter, a graph and an image list through script calls as well as their C++ methods.
// Each test registers its control by name with makeNamed, since the scripts find it by that name,
// then reads results back through evaluate or from the returned pointer. Where a refusal is
// expected, the console output is captured around the call and searched for the message. Script
// variables are global, so a test sets the ones it reads before relying on them.
class GuiToolControlsTest : public GuiTextureTest
{
protected:
   // A registered object of the name in the GUI group, which the fixture empties before the
   // textures go.
   template <class T>
   T* makeNamed(const char* name)
   {
      // The name must be registered before a script can use it. A failed registration is reported
      // with EXPECT, as ASSERT cannot be used in a function that returns a value.
      T* object = new T;
      EXPECT_TRUE(object->registerObject(name));
      Sim::getGuiGroup()->addObject(object);
      return object;
   }

   // Takes an expression without its closing semicolon, assigns it to $result and reads that back
   // as text. The returned string is a copy, so the next call may overwrite $result.
   static std::string evaluate(const std::string& script)
   {
      Con::evaluate(("$result = " + script + ";").c_str());
      return Con::getVariable("$result");
   }
};
} // namespace

TEST_F(GuiToolControlsTest, ANewFilterHoldsSevenKnotsOnTheDiagonal)
{
   makeNamed<GuiFilterCtrl>("NewFilter");
   // Knot i of seven starts at i / 6, so knot 1 is 0.16667. Each value is written with five
   // decimals and a space after it, the last one included.
   EXPECT_EQ(evaluate("NewFilter.getValue()"), "0.00000 0.16667 0.33333 0.50000 0.66667 0.83333 1.00000 ");
}

TEST_F(GuiToolControlsTest, TheFilterTakesItsKnotsFromOneListOrSeveralArguments)
{
   GuiFilterCtrl* filter = makeNamed<GuiFilterCtrl>("KnotFilter");
   struct Case
   {
      const char* call;
      const char* value;
      const char* controlPoints;
   };
   // The number of values given sets the number of knots, which the controlPoints field then
   // reports. Values keep their order, falling or repeated ones too.
   const Case cases[] = {
      {"KnotFilter.setValue(\"0 1\")", "0.00000 1.00000 ", "2"},
      {"KnotFilter.setValue(0.5, 0.25, 1)", "0.50000 0.25000 1.00000 ", "3"},
      {"KnotFilter.setValue(\"1 0.5 0.5 0\")", "1.00000 0.50000 0.50000 0.00000 ", "4"},
   };
   for (const Case& c : cases)
   {
      Con::evaluate((std::string(c.call) + ";").c_str());
      EXPECT_EQ(evaluate("KnotFilter.getValue()"), c.value) << c.call;
      EXPECT_STREQ(filter->getDataField(StringTable::insert("controlPoints"), nullptr), c.controlPoints) << c.call;
   }
   // The last case left four knots; identity keeps that count and spreads them evenly, so knot i
   // becomes i / 3.
   Con::evaluate("KnotFilter.identity();");
   EXPECT_EQ(evaluate("KnotFilter.getValue()"), "0.00000 0.33333 0.66667 1.00000 ");
}

TEST_F(GuiToolControlsTest, AFilterOfOneKnotIsRefused)
{
   GuiFilterCtrl* filter = makeNamed<GuiFilterCtrl>("OneKnotFilter");
   // A known pair of knots first, so that the checks after the refusals can show that neither call
   // changed it.
   Con::evaluate("OneKnotFilter.setValue(\"0 1\");");
   startConsoleCapture();
   Con::evaluate("OneKnotFilter.setValue(\"0.5\");");
   // The count can also be set through the field, which refuses a 1 with a message of its own.
   filter->setField("controlPoints", "1");
   const std::string messages = takeConsoleCapture();
   EXPECT_NE(messages.find("needs 2 knots at least"), std::string::npos) << messages;
   EXPECT_NE(messages.find("controlPoints 1 is fewer than 2"), std::string::npos) << messages;
   EXPECT_EQ(evaluate("OneKnotFilter.getValue()"), "0.00000 1.00000 ");
   // Preparing a frame must not bring the refused count into effect either: two knots remain.
   filter->preRender();
   EXPECT_EQ(filter->getKnots().size(), 2u);
}

TEST_F(GuiToolControlsTest, TheFilterCurvePassesThroughItsKnotsAndIsClamped)
{
   GuiFilterCtrl* filter = makeNamed<GuiFilterCtrl>("CurveFilter");
   struct Case
   {
      const char* knots;
      F32 t;
      F32 expected;
   };
   // t runs from 0 to 1 over all the knots, and beyond either end gives the end knot's value. With
   // "0 0.5 1", t 0.25 is half-way through the first of two segments, so the result is 0.25,
   // half-way from 0 to 0.5.
   const Case cases[] = {
      {"0 1", 0.5f, 0.5f},        {"0 1", -1.0f, 0.0f},          {"0 1", 2.0f, 1.0f},
      {"0 0.5 1", 0.25f, 0.25f},  {"0 1 0", 0.5f, 1.0f},         {"0 1 0", 0.25f, 0.625f},
      {"0.2 0.8 0.2", 0.0f, 0.2f}, {"0.2 0.8 0.2", 1.0f, 0.2f},
   };
   // "0 1 0" at 0.25: p0 = -1 (mirrored), p1 = 0, p2 = 1, p3 = 0, u = 0.5:
   // 0.5 x (2 x 0.5 + 2 x 0.25 - 2 x 0.125) = 0.625.
   for (const Case& c : cases)
   {
      Con::evaluatef("CurveFilter.setValue(\"%s\");", c.knots);
      EXPECT_NEAR(filter->filterValue(c.t), c.expected, 1e-5f) << c.knots << " at " << c.t;
   }
}

TEST_F(GuiToolControlsTest, APressSetsTheNearestKnotAndTheReleaseEvaluatesTheCommand)
{
   GuiFilterCtrl* filter = makeNamed<GuiFilterCtrl>("MouseFilter");
   // Placed at the canvas's origin, so that the mouse points are also the control's own
   // coordinates. The height of 100 makes each pixel worth 0.01 of a knot's value.
   filter->resize(Point2I(0, 0), Point2I(64, 100));
   mCanvas->addObject(filter);
   filter->setField("command", "$filterCommand++;");
   Con::setIntVariable("$filterCommand", 0);
   // Seven knots over a width of 60: spacing 10; x 24 picks knot (5 + 24) / 10 = 2.
   filter->onMouseDown(click(Point2I(24, 25)));
   EXPECT_EQ(filter->getDragKnot(), 2);
   // y counts downwards: 1 - 25 / 100 = 0.75.
   EXPECT_NEAR(filter->getKnots()[2], 0.75f, 1e-5f);
   // A press at x 60 would pick knot 6, but a drag stays with the knot first pressed. y 130 lies
   // below the control and is held at 0.
   filter->onMouseDragged(click(Point2I(60, 130)));
   EXPECT_EQ(filter->getDragKnot(), 2);
   EXPECT_NEAR(filter->getKnots()[2], 0.0f, 1e-5f);
   filter->onMouseUp(click(Point2I(60, 130)));
   // One run for the whole press, drag and release.
   EXPECT_EQ(Con::getIntVariable("$filterCommand"), 1);
   // Outside the control on both axes: x is held to the last knot, 6, and y to the top value, 1.
   filter->onMouseDown(click(Point2I(500, -20)));
   EXPECT_EQ(filter->getDragKnot(), 6);
   EXPECT_NEAR(filter->getKnots()[6], 1.0f, 1e-5f);
}

TEST_F(GuiToolControlsTest, TheGraphKeepsTwoHundredSamplesAndRefusesBadIds)
{
   GuiGraphCtrl* graph = makeNamed<GuiGraphCtrl>("Graph");
   // More samples than a plot keeps: 1 to 50 are dropped, leaving 51 to 250.
   for (S32 i = 1; i <= 250; i++)
      graph->addDatum(0, F32(i));
   struct Case
   {
      const char* call;
      const char* result;
      const char* message;
   };
   // Index 0 is the newest sample, so index 199 is 250 - 199 = 51, the oldest kept. A stored
   // sample could be -1 too, so a refusal is told by its message. Plot 1 has had no samples and
   // reads 0 without a message.
   const Case cases[] = {
      {"Graph.getDatum(0, 0)", "250", nullptr},
      {"Graph.getDatum(0, 199)", "51", nullptr},
      {"Graph.getDatum(0, 200)", "-1", "Invalid sample."},
      {"Graph.getDatum(0, -1)", "-1", "Invalid sample."},
      {"Graph.getDatum(6, 0)", "-1", "Invalid plotID."},
      {"Graph.getDatum(1, 5)", "0", nullptr},
   };
   for (const Case& c : cases)
   {
      // Capture begins anew for each call, so that a message cannot be credited to another case.
      startConsoleCapture();
      EXPECT_EQ(evaluate(c.call), c.result) << c.call;
      const std::string messages = takeConsoleCapture();
      if (c.message)
         EXPECT_NE(messages.find(c.message), std::string::npos) << c.call << ": " << messages;
      else
         EXPECT_EQ(messages, "") << c.call;
   }
   startConsoleCapture();
   Con::evaluate("Graph.addDatum(6, 1);");
   EXPECT_NE(takeConsoleCapture().find("Invalid plotID."), std::string::npos);
   EXPECT_EQ(graph->getPlot(0).maxValue, 250.0f);
}

TEST_F(GuiToolControlsTest, GraphTypesAreNamedInAnyCaseAndScalesMatch)
{
   GuiGraphCtrl* graph = makeNamed<GuiGraphCtrl>("TypeGraph");
   struct Case
   {
      const char* name;
      S32 type;
   };
   // A name that matches no type leaves plot 0 at Bar, which it already holds from the case
   // before.
   const Case cases[] = {{"bar", GuiGraphCtrl::Bar},       {"Unknown", GuiGraphCtrl::Bar},
                         {"FILLED", GuiGraphCtrl::Filled}, {"point", GuiGraphCtrl::Point},
                         {"Polyline", GuiGraphCtrl::Polyline}};
   for (const Case& c : cases)
   {
      Con::evaluatef("TypeGraph.setGraphType(0, \"%s\");", c.name);
      EXPECT_EQ(graph->getPlot(0).graphType, c.type) << c.name;
   }
   // Plot 0 has no samples; matching gives both plots the maximum of plot 1, 3.
   graph->addDatum(1, 3.0f);
   Con::evaluate("TypeGraph.matchScale(0, 1);");
   EXPECT_EQ(graph->getPlot(0).maxValue, 3.0f);
   EXPECT_EQ(graph->getPlot(1).maxValue, 3.0f);
   // Id 7 stands between two good ones, and plot 2's maximum of 5 would raise plot 0 from 3 if the
   // match went ahead.
   graph->addDatum(2, 5.0f);
   Con::evaluate("TypeGraph.matchScale(2, 7, 0);");
   EXPECT_EQ(graph->getPlot(0).maxValue, 3.0f) << "a bad id stops the match before any change";
}

TEST_F(GuiToolControlsTest, AnAutoPlotResetsItsVariable)
{
   GuiGraphCtrl* graph = makeNamed<GuiGraphCtrl>("AutoGraph");
   // A value other than 0, so that the reset by addAutoPlot can be seen.
   Con::setVariable("$load", "7");
   Con::evaluate("AutoGraph.addAutoPlot(3, \"$load\", 100);");
   EXPECT_EQ(Con::getFloatVariable("$load"), 0.0f);
   EXPECT_STREQ(graph->getPlot(3).autoPlotVariable, StringTable::insert("$load"));
   EXPECT_EQ(graph->getPlot(3).autoPlotInterval, 100);
   Con::evaluate("AutoGraph.removeAutoPlot(3);");
   EXPECT_EQ(graph->getPlot(3).autoPlotVariable, nullptr);
}

TEST_F(GuiToolControlsTest, ImageListIdsCountFromOneAndLookUpsIgnoreCase)
{
   writeImage("art/red.png", GuiFixtures::solidBitmap(4, 4, 'r'));
   writeImage("art/blue.png", GuiFixtures::solidBitmap(4, 4, 'b'));
   GuiImageList* list = makeNamed<GuiImageList>("Images");
   struct Case
   {
      const char* call;
      const char* result;
   };
   // The cases share one list and must run in this order. The same image inserted twice gets two
   // ids, and a look-up gives the lower: 1, then 2 once 1 is removed. Ids do not move up on a
   // removal, while clear starts them at 1 again. A failed insert gives -1 and leaves the count at
   // 3.
   const Case cases[] = {
      {"Images.insert(\"art/red\")", "1"},     {"Images.insert(\"art/red\")", "2"},
      {"Images.insert(\"art/blue\")", "3"},    {"Images.insert(\"art/missing\")", "-1"},
      {"Images.insert(\"\")", "-1"},           {"Images.count()", "3"},
      {"Images.getIndex(\"ART/RED\")", "1"},   {"Images.getIndex(\"art/none\")", "-1"},
      {"Images.getImage(3)", "art/blue"},      {"Images.getImage(9)", ""},
      {"Images.remove(1)", "1"},               {"Images.remove(1)", "0"},
      {"Images.getIndex(\"art/red\")", "2"},   {"Images.count()", "2"},
      {"Images.clear()", "1"},                 {"Images.count()", "0"},
      {"Images.insert(\"art/blue\")", "1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(evaluate(c.call), c.result) << c.call;
   // Id 1 now belongs to the blue image inserted after the clear.
   EXPECT_NE(list->getTextureEntry(1), nullptr);
}
