// GuiGraphCtrl: the plots' samples, their automatic sampling, the drawing of each graph type
// and the script methods.
#include "gui/controls/values/guiGraphCtrl.h"

#include <strings.h>

#include <algorithm>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "dgl/dgl.h"
#include "gl/glEntryPoints.h"
#include "gui/core/guiProfile.h"
#include "platform/platformString.h"
#include "sim/simEvents.h"

IMPLEMENT_CONSOLE_CLASS(GuiGraphCtrl);

namespace
{
const ColorF PlotColours[GuiGraphCtrl::PlotCount] = {
   ColorF(1, 1, 1, 1), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1),
   ColorF(0, 0, 1, 1), ColorF(0, 1, 1, 1), ColorF(0, 0, 0, 1),
};

struct GraphTypeName
{
   const char* name;
   S32 type;
};
const GraphTypeName GraphTypeNames[] = {
   {"Bar", GuiGraphCtrl::Bar},
   {"Filled", GuiGraphCtrl::Filled},
   {"Point", GuiGraphCtrl::Point},
   {"Polyline", GuiGraphCtrl::Polyline},
};
} // namespace

GuiGraphCtrl::GuiGraphCtrl()
{
   for (S32 i = 0; i < PlotCount; i++)
   {
      mPlots[i].colour = PlotColours[i];
      mPlots[i].samples.setSize(SampleCount);
      std::fill(mPlots[i].samples.begin(), mPlots[i].samples.end(), 0.0f);
   }
}

bool GuiGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   return true;
}

bool GuiGraphCtrl::checkPlotId(S32 plotId)
{
   if (plotId >= 0 && plotId < PlotCount)
      return true;
   Con::errorf("Invalid plotID.");
   return false;
}

void GuiGraphCtrl::addDatum(S32 plotId, F32 value)
{
   if (!checkPlotId(plotId))
      return;
   PlotData& plot = mPlots[plotId];
   plot.samples.push_front(value);
   while (plot.samples.size() > U32(SampleCount))
      plot.samples.pop_back();
   plot.maxValue = std::max(plot.maxValue, value);
}

F32 GuiGraphCtrl::getDatum(S32 plotId, S32 sample) const
{
   if (!checkPlotId(plotId))
      return -1.0f;
   if (sample < 0 || sample >= SampleCount)
   {
      Con::errorf("Invalid sample.");
      return -1.0f;
   }
   return mPlots[plotId].samples[sample];
}

void GuiGraphCtrl::addAutoPlot(S32 plotId, const char* variable, S32 interval)
{
   if (!checkPlotId(plotId))
      return;
   mPlots[plotId].autoPlotVariable = StringTable::insert(variable);
   mPlots[plotId].autoPlotInterval = interval;
   Con::setVariable(variable, "0");
}

void GuiGraphCtrl::removeAutoPlot(S32 plotId)
{
   if (checkPlotId(plotId))
      mPlots[plotId].autoPlotVariable = nullptr;
}

void GuiGraphCtrl::setGraphType(S32 plotId, const char* graphType)
{
   if (!checkPlotId(plotId))
      return;
   for (const GraphTypeName& entry : GraphTypeNames)
      if (strcasecmp(entry.name, graphType) == 0)
         mPlots[plotId].graphType = entry.type;
}

void GuiGraphCtrl::matchScale(const S32* plotIds, S32 count)
{
   F32 largest = 0.0f;
   for (S32 i = 0; i < count; i++)
   {
      if (!checkPlotId(plotIds[i]))
         return;
      largest = std::max(largest, mPlots[plotIds[i]].maxValue);
   }
   for (S32 i = 0; i < count; i++)
      mPlots[plotIds[i]].maxValue = largest;
}

void GuiGraphCtrl::sampleAutoPlot(S32 plotId)
{
   PlotData& plot = mPlots[plotId];
   if (!plot.autoPlotVariable)
      return;
   const U32 now = Sim::getCurrentTime();
   if (now - plot.lastSampleTime <= U32(std::max(plot.autoPlotInterval, 0)))
      return;
   plot.lastSampleTime = now;
   addDatum(plotId, Con::getFloatVariable(plot.autoPlotVariable));
   Con::setVariable(plot.autoPlotVariable, "0");
}

void GuiGraphCtrl::renderPlot(const PlotData& plot, const Point2I& offset)
{
   const S32 width = getExtent().x, height = getExtent().y;
   const F32 scale = F32(height) / (plot.maxValue * 1.05f);
   const S32 bottom = offset.y + height;
   const S32 n = std::min(SampleCount, width);
   auto xOf = [&](S32 s) { return offset.x + (SampleCount < width ? S32(F32(width) / F32(SampleCount) * F32(s)) : s); };
   auto yOf = [&](S32 s) { return bottom - S32(plot.samples[s] * scale); };
   glColor3f(plot.colour.red, plot.colour.green, plot.colour.blue);
   switch (plot.graphType)
   {
   case Point:
   case Polyline:
      glBegin(plot.graphType == Point ? GL_POINTS : GL_LINE_STRIP);
      for (S32 s = 0; s < n; s++)
         glVertex2i(xOf(s), yOf(s));
      glEnd();
      break;
   case Filled:
      glBegin(GL_QUADS);
      for (S32 s = 0; s + 1 < n; s++)
      {
         glVertex2i(xOf(s), yOf(s));
         glVertex2i(xOf(s + 1), yOf(s + 1));
         glVertex2i(xOf(s + 1), bottom);
         glVertex2i(xOf(s), bottom);
      }
      glEnd();
      break;
   case Bar:
   {
      glBegin(GL_QUADS);
      S32 previous = offset.x;
      for (S32 s = 0; s < n; s++)
      {
         glVertex2i(previous, yOf(s));
         glVertex2i(xOf(s), yOf(s));
         glVertex2i(xOf(s), bottom);
         glVertex2i(previous, bottom);
         previous = xOf(s);
      }
      glEnd();
      break;
   }
   default:
      break;
   }
}

void GuiGraphCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   if (mProfile && mProfile->mBorder)
      dgl::drawRect(RectI(offset, getExtent()), mProfile->mBorderColor);
   dgl::drawRectFill(updateRect, ColorF(1.0f, 1.0f, 1.0f, 0.5f).toColorI());
   glDisable(GL_BLEND);
   glBlendFunc(GL_ONE, GL_ZERO);
   glDisable(GL_TEXTURE_2D);
   for (S32 i = 0; i < PlotCount; i++)
   {
      sampleAutoPlot(i);
      renderPlot(mPlots[i], offset);
   }
}

ConsoleMethod(GuiGraphCtrl, addDatum, void, 4, 4, "(int plotID, float v) Adds a value to the plot.")
{
   object->addDatum(strToInt(argv[2]), strToFloat(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, getDatum, F64, 4, 4, "(int plotID, int samples) The sample at that index, 0 the newest.")
{
   return object->getDatum(strToInt(argv[2]), strToInt(argv[3]));
}

ConsoleMethod(GuiGraphCtrl, addAutoPlot, void, 5, 5,
              "(int plotID, string variable, int update) Samples the variable every update milliseconds.")
{
   object->addAutoPlot(strToInt(argv[2]), argv[3], strToInt(argv[4]));
}

ConsoleMethod(GuiGraphCtrl, removeAutoPlot, void, 3, 3, "(int plotID) Stops sampling a variable.")
{
   object->removeAutoPlot(strToInt(argv[2]));
}

ConsoleMethod(GuiGraphCtrl, setGraphType, void, 4, 4, "(int plotID, string graphType) Bar, Filled, Point or Polyline.")
{
   object->setGraphType(strToInt(argv[2]), argv[3]);
}

ConsoleMethod(GuiGraphCtrl, matchScale, void, 3, 8, "(int plotID, int plotID, ...) Gives the plots one scale.")
{
   S32 ids[6];
   const S32 count = argc - 2;
   for (S32 i = 0; i < count; i++)
      ids[i] = strToInt(argv[i + 2]);
   object->matchScale(ids, count);
}
