// Sequence files (".dsq") made by the tests: the nodes a file animates by name, its key data,
// its sequences and triggers, written in the layout of any version up to 24.
#pragma once

#include <string>
#include <vector>

#include "ts/tsShape.h"

namespace SequenceWriter
{
struct NamedSequence
{
   std::string name;
   // Base indices count from the start of the model's own key lists; the masks are over the
   // file's nodes.
   TSShape::Sequence record;
};

struct SequenceFileModel
{
   std::vector<std::string> nodeNames;
   std::vector<Quat16> rotations;
   std::vector<Point3F> translations;
   std::vector<F32> uniformScales;
   std::vector<Point3F> alignedScales;
   std::vector<Quat16> arbitraryScaleRots;
   std::vector<Point3F> arbitraryScaleFactors;
   std::vector<Point3F> groundTranslations;
   std::vector<Quat16> groundRotations;
   std::vector<NamedSequence> sequences;
   std::vector<TSShape::Trigger> triggers;
};

// The file of the model in the layout of the version, with extraBits or'ed into the version
// word. Versions below the scale version keep one rotation and translation per node state, with
// their ground frames as node states after the keys; their indices count as if the file's nodes'
// default states came first.
std::string write(const SequenceFileModel& model, S32 version, U32 extraBits = 0);

// A file over the nodes "mid" and "tip" of the chain model with one sequence, "swing", of three
// key frames turning both nodes, with ground frames and one trigger.
SequenceFileModel swing();
} // namespace SequenceWriter
