// A* across a 512 x 512 grid with a fifth of its cells blocked (fixed seed), from one corner to
// the other with the four straight steps at cost 1: the grid path finder's search with its cells
// reset, and the route read back through the parents.
// Anchor: Boost Graph's astar_search over the same cells as an adjacency list with the same
// Euclidean estimate, stopped when the destination is taken from its queue. Before timing, both
// routes are checked to have the same number of steps.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "H2D/astar/h2dGridSearch.h"

namespace
{
constexpr S32 Side = 512;
constexpr U32 BlockedPercent = 20;

// The grid's custom numbers: 0 passable, 10 blocked; both corners are kept open.
const std::vector<S32>& gridNumbers()
{
   static const std::vector<S32> numbers = [] {
      std::mt19937 random(4242);
      std::uniform_int_distribution<U32> percent(0, 99);
      std::vector<S32> cells(Side * Side);
      for (S32& cell : cells)
         cell = percent(random) < BlockedPercent ? h2dGridSearch::BlockedNumber : 0;
      cells.front() = 0;
      cells.back() = 0;
      return cells;
   }();
   return numbers;
}

// The engine's route in steps, or -1 when none was found.
S32 engineRoute(h2dGridSearch& search)
{
   const std::vector<S32>& numbers = gridNumbers();
   for (S32 y = 0; y < Side; ++y)
      for (S32 x = 0; x < Side; ++x)
         search.resetCell(x, y, numbers[x + y * Side]);
   const h2dGridTile start{0, 0};
   const h2dGridTile destination{Side - 1, Side - 1};
   if (!search.search(start, destination, false, false))
      return -1;
   S32 steps = 0;
   for (h2dGridTile tile = destination; !(tile == start); tile = search.parentOf(tile))
      ++steps;
   return steps;
}

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, F32>>;
using Vertex = boost::graph_traits<Graph>::vertex_descriptor;

Graph buildGraph()
{
   const std::vector<S32>& numbers = gridNumbers();
   Graph graph(Side * Side);
   for (S32 y = 0; y < Side; ++y)
      for (S32 x = 0; x < Side; ++x)
      {
         const S32 here = x + y * Side;
         if (numbers[here] != 0)
            continue;
         if (x + 1 < Side && numbers[here + 1] == 0)
            boost::add_edge(here, here + 1, 1.0f, graph);
         if (y + 1 < Side && numbers[here + Side] == 0)
            boost::add_edge(here, here + Side, 1.0f, graph);
      }
   return graph;
}

class EuclideanEstimate : public boost::astar_heuristic<Graph, F32>
{
public:
   explicit EuclideanEstimate(Vertex goal) : mGoal(goal) {}
   F32 operator()(Vertex v) const
   {
      const F32 dx = F32(S32(v % Side) - S32(mGoal % Side));
      const F32 dy = F32(S32(v / Side) - S32(mGoal / Side));
      return std::sqrt(dx * dx + dy * dy);
   }

private:
   Vertex mGoal;
};

struct FoundGoal
{
};

class GoalVisitor : public boost::default_astar_visitor
{
public:
   explicit GoalVisitor(Vertex goal) : mGoal(goal) {}
   void examine_vertex(Vertex v, const Graph&)
   {
      // Boost Graph's documented way to end a search early.
      if (v == mGoal)
         throw FoundGoal();
   }

private:
   Vertex mGoal;
};

// Boost's route in steps, or -1 when none was found.
S32 boostRoute(const Graph& graph, std::vector<Vertex>& predecessors, std::vector<F32>& distances)
{
   const Vertex start = 0;
   const Vertex goal = Vertex(Side * Side - 1);
   try
   {
      boost::astar_search(graph, start, EuclideanEstimate(goal),
                          boost::predecessor_map(&predecessors[0]).distance_map(&distances[0]).visitor(
                             GoalVisitor(goal)));
   }
   catch (const FoundGoal&)
   {
      S32 steps = 0;
      for (Vertex v = goal; v != start; v = predecessors[v])
         ++steps;
      return steps;
   }
   return -1;
}

// The number of steps both find, checked once; 0 when they differ.
S32 agreedSteps()
{
   static const S32 steps = [] {
      h2dGridSearch search;
      search.resize(Side, Side);
      const Graph graph = buildGraph();
      std::vector<Vertex> predecessors(boost::num_vertices(graph));
      std::vector<F32> distances(boost::num_vertices(graph));
      const S32 engine = engineRoute(search);
      const S32 anchor = boostRoute(graph, predecessors, distances);
      return engine > 0 && engine == anchor ? engine : 0;
   }();
   return steps;
}

void engineAStar(benchmark::State& state)
{
   if (agreedSteps() == 0)
   {
      state.SkipWithError("the engine's route and Boost's differ in length");
      return;
   }
   h2dGridSearch search;
   search.resize(Side, Side);
   for (auto _ : state)
      benchmark::DoNotOptimize(engineRoute(search));
   state.counters["steps"] = F64(agreedSteps());
}

void boostAStar(benchmark::State& state)
{
   if (agreedSteps() == 0)
   {
      state.SkipWithError("the engine's route and Boost's differ in length");
      return;
   }
   const Graph graph = buildGraph();
   std::vector<Vertex> predecessors(boost::num_vertices(graph));
   std::vector<F32> distances(boost::num_vertices(graph));
   for (auto _ : state)
      benchmark::DoNotOptimize(boostRoute(graph, predecessors, distances));
   state.counters["steps"] = F64(agreedSteps());
}
} // namespace

BENCHMARK(engineAStar)->Unit(benchmark::kMillisecond);
BENCHMARK(boostAStar)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
