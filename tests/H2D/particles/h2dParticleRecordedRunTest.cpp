// Particle runs with fixed seeds and time steps (particleRunTrace.h) give exactly the results
// recorded for them: every particle's whole record, bit for bit, the emitters' counts, pools and
// emission state, and the bytes of the effects' streams, through ticks, interpolation, collisions,
// a stream round trip and a particle limit. The digest was recorded from the emitter that kept
// each particle as one record in a linked list, before its particles moved into arrays.
#include "H2D/particles/particleEffectFixture.h"
#include "H2D/particles/particleRunTrace.h"

#include <gtest/gtest.h>

h2dParticleRecord particleRecordAt(const h2dParticleEmitter& emitter, U32 index)
{
   return emitter.getParticle(index);
}

namespace
{
class ParticleRecordedRun : public ParticleEffectFixture
{
};

constexpr size_t RecordedLength = 1388324;
constexpr U64 RecordedDigest = 0xdef5afeccaf6f274ull;
} // namespace

TEST_F(ParticleRecordedRun, RunsGiveTheRecordedParticlesBitForBit)
{
   const std::string trace = ParticleRunTrace::traceRuns(graph);
   EXPECT_EQ(trace.size(), RecordedLength);
   EXPECT_EQ(ParticleRunTrace::digest(trace), RecordedDigest) << trace.substr(0, 2000);
}
