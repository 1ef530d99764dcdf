// GuiGraphCtrl: a strip chart of up to six plots of recent values, newest at the left, fed by
// script or sampled from console variables while the graph is drawn.
#pragma once

#include "core/vector.h"
#include "gui/core/guiControl.h"
#include "math/mColor.h"

class GuiGraphCtrl : public GuiControl
{
public:
   DECLARE_CONSOLE_CLASS(GuiGraphCtrl, GuiControl);

   static constexpr S32 PlotCount = 6;
   static constexpr S32 SampleCount = 200;

   enum GraphType : S32
   {
      Point = 0,
      Polyline = 1,
      Filled = 2,
      Bar = 3,
   };

   struct PlotData
   {
      StringTableEntry autoPlotVariable = nullptr;
      S32 autoPlotInterval = 0;
      U32 lastSampleTime = 0;
      ColorF colour;
      Vector<F32> samples;
      F32 maxValue = 1.0f;
      S32 graphType = Polyline;
   };

   GuiGraphCtrl();

   void onRender(Point2I offset, const RectI& updateRect) override;
   bool onWake() override;

   // Whether the plot id is 0 to 5; other ids print "Invalid plotID.".
   static bool checkPlotId(S32 plotId);
   // Puts the value in front of the plot's samples, dropping the oldest past 200.
   void addDatum(S32 plotId, F32 value);
   // The sample at the index (0 the newest); -1 with "Invalid sample." outside 0 to 199.
   F32 getDatum(S32 plotId, S32 sample) const;
   void addAutoPlot(S32 plotId, const char* variable, S32 interval);
   void removeAutoPlot(S32 plotId);
   // "Bar", "Filled", "Point" or "Polyline" in any case; other names change nothing.
   void setGraphType(S32 plotId, const char* graphType);
   // Gives every listed plot the largest maxValue among them; nothing at the first bad id.
   void matchScale(const S32* plotIds, S32 count);
   const PlotData& getPlot(S32 plotId) const { return mPlots[plotId]; }

private:
   void sampleAutoPlot(S32 plotId);
   void renderPlot(const PlotData& plot, const Point2I& offset);

   PlotData mPlots[PlotCount];
};
