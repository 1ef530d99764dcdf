// The test sequence file writer.
#include "ts/sequenceWriter.h"

#include "support/materialListBytes.h"
#include "ts/shapeWriter.h"

namespace SequenceWriter
{
namespace
{
using MaterialListBytes::put;

// The length goes first as a 32-bit count and the bytes follow with no terminator, so an empty
// name is just a zero count.
void putName(std::string& out, const std::string& name)
{
   put(out, U32(name.size()));
   out += name;
}

// Writes the values with no count, so it only suits a list whose length is already given by a
// counted list before it.
template <class T>
void putValues(std::string& out, const std::vector<T>& values)
{
   out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

template <class T>
void putCounted(std::string& out, const std::vector<T>& values)
{
   put(out, U32(values.size()));
   putValues(out, values);
}
} // namespace

// Below ScaleVersion rotations and translations go out as pairs in one node state list, without
// scales; from it on each kind has its own list. The model is left as it was, since all
// adjustments are made on copies.
std::string write(const SequenceFileModel& model, S32 version, U32 extraBits)
{
   const bool nodeStates = version < TSShape::ScaleVersion;
   const S32 defaults = S32(model.nodeNames.size());
   // Files before version 17 store their keys key frame by key frame, found through a list
   // whose node states count from the file's first key.
   std::vector<Quat16> rotations = model.rotations;
   std::vector<Point3F> translations = model.translations;
   std::vector<NamedSequence> sequences = model.sequences;
   std::vector<TSShape::OldKeyframe> oldKeyframes;
   if (version < TSShape::KeyframeCountVersion)
      for (NamedSequence& named : sequences)
         ShapeWriter::toKeyframeLayout(named.record, {rotations, translations, nullptr, nullptr, 0}, oldKeyframes);
   std::string out;
   // The extra bits reach only the header word; the layout is chosen by the plain version.
   put(out, U32(version) | extraBits);
   put(out, U32(model.nodeNames.size()));
   for (const std::string& name : model.nodeNames)
      putName(out, name);
   put(out, U32(0));
   put(out, U32(0));
   if (version < TSShape::KeyframeCountVersion)
      ShapeWriter::putOldKeyframes(out, oldKeyframes);
   if (nodeStates)
   {
      // Ground frames go after all the keys in the shared list. Translations are indexed by the
      // rotation count, so both lists must be equally long.
      rotations.insert(rotations.end(), model.groundRotations.begin(), model.groundRotations.end());
      translations.insert(translations.end(), model.groundTranslations.begin(), model.groundTranslations.end());
      put(out, U32(rotations.size()));
      for (size_t i = 0; i < rotations.size(); i++)
      {
         put(out, rotations[i]);
         put(out, translations[i]);
      }
   }
   else
   {
      putCounted(out, rotations);
      putCounted(out, translations);
      putCounted(out, model.uniformScales);
      putCounted(out, model.alignedScales);
      putCounted(out, model.arbitraryScaleRots);
      // The factors rely on the count of the rotations above, as the ground rotations below do on
      // that of the ground translations; each pair must match in length.
      putValues(out, model.arbitraryScaleFactors);
      putCounted(out, model.groundTranslations);
      putValues(out, model.groundRotations);
   }
   put(out, U32(0));
   put(out, U32(sequences.size()));
   for (const NamedSequence& named : sequences)
   {
      TSShape::Sequence record = named.record;
      if (nodeStates)
      {
         // This layout stores no scale keys, so the sequence must not claim any.
         record.flags &= ~U32(TSShape::Sequence::AnyScale);
         record.scaleMatters.clearAll();
         // Indices count as if one default state per node came before the file's own states. For
         // swing(), with 2 nodes and 6 keys, the base rotation 0 becomes 2 and the first ground
         // frame 0 becomes 2 + 6 = 8.
         record.baseRotation += defaults;
         record.firstGroundFrame += defaults + S32(model.rotations.size());
      }
      putName(out, named.name);
      ShapeWriter::putSequence(out, record, version, false);
   }
   if (version >= TSShape::TriggerVersion)
      putCounted(out, model.triggers);
   return out;
}

SequenceFileModel swing()
{
   SequenceFileModel model;
   model.nodeNames = {"mid", "tip"};
   NamedSequence swing{"swing", {}};
   TSShape::Sequence& s = swing.record;
   s.numKeyframes = 3;
   s.duration = 0.75f;
   s.flags = TSShape::Sequence::Cyclic | TSShape::Sequence::UniformScale;
   s.rotationMatters.set(0);
   s.rotationMatters.set(1);
   s.translationMatters = s.rotationMatters;
   // Only the second node scales, hence three uniform scales against six rotations and
   // translations.
   s.scaleMatters.set(1);
   // Keys are stored node by node: key k of member m is at m * 3 + k, so the last key of "tip" is
   // at 5.
   for (S32 member = 0; member < 2; member++)
      for (S32 key = 0; key < 3; key++)
      {
         model.rotations.push_back(ShapeWriter::quat16(0.1f * F32(member), 0, 0.2f * F32(key), 1));
         model.translations.push_back(Point3F(F32(key), F32(member), 5));
      }
   model.uniformScales = {1.0f, 1.5f, 2.0f};
   model.groundTranslations = {Point3F(0, 0, 1), Point3F(0, 0, 2), Point3F(0, 0, 3)};
   model.groundRotations = {ShapeWriter::quat16(0, 0, 0, 1), ShapeWriter::quat16(0, 0, 0.5f, 1),
                            ShapeWriter::quat16(0, 0, 1, 0)};
   s.firstGroundFrame = 0;
   s.numGroundFrames = 3;
   s.firstTrigger = 0;
   s.numTriggers = 1;
   model.triggers = {{TSShape::Trigger::StateOn | 4, 0.5f}};
   // The list takes a copy, so the record must be filled in through s before this.
   model.sequences.push_back(swing);
   return model;
}
} // namespace SequenceWriter
