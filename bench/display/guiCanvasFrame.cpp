// One frame of a canvas holding a thousand controls (a grid of buttons and text labels, and a
// scroll control with a text list), beside the same layout drawn by Dear ImGui's OpenGL 2
// renderer on the same GL context. The closing line gives the canvas frame over ImGui's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>

#include "glBench.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/buttons/guiButtonCtrl.h"
#include "gui/controls/lists/guiTextListCtrl.h"
#include "gui/controls/text/guiTextCtrl.h"
#include "guiBench.h"

namespace
{
constexpr S32 WindowWidth = 1024;
constexpr S32 WindowHeight = 640;
// The grid: cells of 26 x 24 pixels left of the list, buttons and labels taking turns.
constexpr S32 CellWidth = 26;
constexpr S32 CellHeight = 24;
constexpr S32 GridColumns = 28;
constexpr S32 GridControls = 998;
const RectI ListBounds(GridColumns * CellWidth + 8, 8, 280, WindowHeight - 16);
constexpr U32 ListRows = 200;

RectI cellBounds(S32 index)
{
   return RectI((index % GridColumns) * CellWidth, (index / GridColumns) * CellHeight, CellWidth - 2,
                CellHeight - 2);
}

std::string cellLabel(S32 index)
{
   return (index % 2 ? "T" : "B") + std::to_string(index);
}

std::string rowText(U32 row)
{
   return "Row " + std::to_string(row);
}

GuiBench::Engine* gEngine;

// The canvas's layout: 998 grid controls, the scroll control and its list make a thousand.
bool buildCanvasLayout()
{
   GuiControlProfile* profile = gEngine->fontProfile("BenchControlProfile");
   if (!profile)
      return false;
   profile->mFillColor = ColorI(60, 60, 90);
   profile->mFillColorHL = ColorI(40, 80, 160);
   profile->mBorderColorHL = ColorI(40, 80, 160);
   profile->mOpaque = true;
   profile->mBorder = 1;
   for (S32 index = 0; index < GridControls; index++)
   {
      GuiControl* control = index % 2 ? static_cast<GuiControl*>(new GuiTextCtrl) : new GuiButtonCtrl;
      control->changeProfile(profile);
      control->registerObject();
      control->resize(cellBounds(index).point, cellBounds(index).extent);
      control->setField("text", cellLabel(index).c_str());
      gEngine->canvas->addObject(control);
   }
   GuiScrollCtrl* scroll = new GuiScrollCtrl;
   scroll->registerObject();
   scroll->resize(ListBounds.point, ListBounds.extent);
   GuiTextListCtrl* list = new GuiTextListCtrl;
   list->changeProfile(profile);
   list->registerObject();
   scroll->addObject(list);
   gEngine->canvas->addObject(scroll);
   for (U32 row = 0; row < ListRows; row++)
      list->addEntry(row, rowText(row).c_str());
   list->setSelectedCell(Point2I(0, S32(ListRows / 2)));
   return true;
}

void CanvasFrame(benchmark::State& state)
{
   for (auto _ : state)
   {
      gEngine->canvas->renderChildren(Point2I(0, 0), RectI(0, 0, WindowWidth, WindowHeight));
      glFinish();
   }
}

// The same grid and list as one ImGui window without decorations over the whole screen.
void buildImGuiLayout()
{
   ImGui::SetNextWindowPos(ImVec2(0, 0));
   ImGui::SetNextWindowSize(ImVec2(WindowWidth, WindowHeight));
   ImGui::Begin("bench", nullptr,
                ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
   for (S32 index = 0; index < GridControls; index++)
   {
      const RectI bounds = cellBounds(index);
      ImGui::SetCursorPos(ImVec2(F32(bounds.point.x), F32(bounds.point.y)));
      const std::string label = cellLabel(index);
      if (index % 2)
         ImGui::TextUnformatted(label.c_str());
      else
         ImGui::Button(label.c_str(), ImVec2(F32(bounds.extent.x), F32(bounds.extent.y)));
   }
   ImGui::SetCursorPos(ImVec2(F32(ListBounds.point.x), F32(ListBounds.point.y)));
   ImGui::BeginChild("list", ImVec2(F32(ListBounds.extent.x), F32(ListBounds.extent.y)), true);
   for (U32 row = 0; row < ListRows; row++)
      ImGui::Selectable(rowText(row).c_str(), row == ListRows / 2);
   ImGui::EndChild();
   ImGui::End();
}

void ImGuiFrame(benchmark::State& state)
{
   for (auto _ : state)
   {
      ImGui_ImplOpenGL2_NewFrame();
      ImGui::NewFrame();
      buildImGuiLayout();
      ImGui::Render();
      ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
      glFinish();
   }
}
} // namespace

BENCHMARK(CanvasFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ImGuiFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
   benchmark::Initialize(&argc, argv);
   GLBench::HiddenWindow window("bench_guiCanvasFrame", WindowWidth, WindowHeight);
   if (!window.isOpen)
      return 1;
   GuiBench::Engine engine(WindowWidth, WindowHeight);
   gEngine = &engine;
   if (!engine.isReady || !buildCanvasLayout())
      return 1;

   ImGui::CreateContext();
   ImGuiIO& io = ImGui::GetIO();
   io.DisplaySize = ImVec2(WindowWidth, WindowHeight);
   io.DeltaTime = 1.0f / 60.0f;
   io.IniFilename = nullptr;
   ImGui_ImplOpenGL2_Init();

   BenchPairs::RatioReporter reporter(
      {{"a frame of 1,000 controls", "canvas", "CanvasFrame", "Dear ImGui", "ImGuiFrame"}});
   BenchPairs::runInRounds(reporter);

   ImGui_ImplOpenGL2_Shutdown();
   ImGui::DestroyContext();
   return 0;
}
