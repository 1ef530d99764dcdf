// A text list inside a scroll control: adding rows (each measured with the font as it comes) and
// drawing one frame scrolled to the middle, for lists of 10^3, 10^4 and 10^5 rows, beside a bare
// loop that draws the same visible rows (highlight box and two columns of text) with the plain
// drawing calls. Adding costs the same per row and a frame the same at every list length; the
// closing lines give the frame over the bare loop's and the per-row cost of the longest list
// over the shortest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dgl/dgl.h"
#include "dgl/dglText.h"
#include "dgl/gFont.h"
#include "glBench.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlRender.h"
#include "guiBench.h"

namespace
{
constexpr S32 WindowWidth = 320;
constexpr S32 WindowHeight = 240;
const RectI ScrollBounds(0, 0, 300, 220);

GuiCanvas* gCanvas;
GuiControlProfile* gListProfile;

std::string rowText(U32 row)
{
   return "Row " + std::to_string(row) + "\tsecond column " + std::to_string(row * 7);
}

// A scroll control on the canvas holding a text list of that many rows, scrolled to the middle.
struct ScrolledList
{
   explicit ScrolledList(U32 rows)
   {
      scroll = new GuiScrollCtrl;
      scroll->registerObject();
      scroll->resize(ScrollBounds.point, ScrollBounds.extent);
      list = new GuiTextListCtrl;
      list->changeProfile(gListProfile);
      list->registerObject();
      list->setField("columns", "0 100");
      list->setField("fitParentWidth", "0");
      scroll->addObject(list);
      gCanvas->addObject(scroll);
      for (U32 row = 0; row < rows; row++)
         list->addEntry(row, rowText(row).c_str());
      list->setSelectedCell(Point2I(0, S32(rows / 2)));
   }
   ~ScrolledList() { scroll->deleteObject(); }

   GuiScrollCtrl* scroll;
   GuiTextListCtrl* list;
};

void AddRows(benchmark::State& state)
{
   const U32 rows = U32(state.range(0));
   for (auto _ : state)
   {
      ScrolledList scrolled(rows);
      benchmark::DoNotOptimize(scrolled.list->getExtent());
   }
   state.SetItemsProcessed(state.iterations() * rows);
}

void DrawFrame(benchmark::State& state)
{
   ScrolledList scrolled(U32(state.range(0)));
   for (auto _ : state)
   {
      gCanvas->renderChildren(Point2I(0, 0), RectI(0, 0, WindowWidth, WindowHeight));
      glFinish();
   }
}

// The rows a frame shows, drawn straight: one highlight box and two text columns per row.
void BareRows(benchmark::State& state)
{
   ScrolledList scrolled(1000);
   const S32 rowHeight = scrolled.list->getCellSize().y;
   const S32 width = scrolled.scroll->getContentExtent().x;
   const S32 visible = scrolled.scroll->getContentExtent().y / rowHeight + 2;
   std::vector<std::string> first, second;
   for (S32 row = 0; row < visible; row++)
   {
      const std::string text = rowText(U32(row));
      first.push_back(text.substr(0, text.find('\t')));
      second.push_back(text.substr(text.find('\t') + 1));
   }
   GFont* font = gListProfile->mFont;
   for (auto _ : state)
   {
      for (S32 row = 0; row < visible; row++)
      {
         const S32 y = 1 + row * rowHeight;
         dgl::setClipRect(RectI(1, y, width, rowHeight));
         if (row == visible / 2)
            drawFramedFill(RectI(1, y - 1, width, rowHeight + 2), gListProfile->mBorderColorHL,
                           gListProfile->mFillColorHL);
         dgl::setBitmapModulation(gListProfile->mFontColors[0].toColorF());
         dgl::drawTextN(font, Point2I(5, y), first[row].c_str(), U32(first[row].size()), gListProfile->mFontColors);
         dgl::drawTextN(font, Point2I(105, y), second[row].c_str(), U32(second[row].size()),
                        gListProfile->mFontColors);
      }
      glFinish();
   }
}

} // namespace

BENCHMARK(AddRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   GLBench::HiddenWindow window("bench_textListScroll", WindowWidth, WindowHeight);
   if (!window.isOpen)
      return 1;
   GuiBench::Engine engine(WindowWidth, WindowHeight);
   if (!engine.isReady)
      return 1;
   gCanvas = engine.canvas;
   gListProfile = engine.fontProfile("BenchListProfile");
   if (!gListProfile)
      return 1;
   gListProfile->mFillColorHL = ColorI(40, 80, 160);
   gListProfile->mBorderColorHL = ColorI(40, 80, 160);

   std::vector<BenchPairs::Pair> pairs;
   for (const std::string rows : {"1000", "10000", "100000"})
      pairs.push_back({"text list frame of " + rows + " rows", "frame", "DrawFrame/" + rows, "bare rows", "BareRows",
                       "frame"});
   pairs.push_back({"adding rows", "per-row cost at 10^5 rows", "AddRows/100000", "at 10^3 rows", "AddRows/1000",
                    "row", 100000, 1000});
   BenchPairs::RatioReporter reporter(pairs);
   BenchPairs::runInRounds(reporter);
   return 0;
}
