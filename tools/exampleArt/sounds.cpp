// The example game's sounds as 16-bit mono WAV files at 22050 Hz: the pickup chirp, the bump
// on a rock, the button click, the time-up call, and an eight-bar tune that loops as music.
#include "sounds.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/types.h"

namespace
{
// Builds each sound as a vector of float samples and writes it out as a WAV file. addTone and
// addThud mix into a buffer by adding to what it holds, growing it when needed, so tones may
// overlap or follow one another in one sound. makeTune layers a bass and a melody the same way.
// Levels may pass 1 while mixing, since writeWav clamps them only when it converts to 16 bits.
constexpr U32 SampleRate = 22050;
constexpr F32 Pi = 3.14159265f;

using Samples = std::vector<F32>;

// Shifts put the lowest byte first, as WAV requires, whatever the machine's own byte order.
void putU32(std::ofstream& file, U32 value)
{
   const U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
   file.write(reinterpret_cast<const char*>(bytes), 4);
}

void putU16(std::ofstream& file, U16 value)
{
   const U8 bytes[2] = {U8(value), U8(value >> 8)};
   file.write(reinterpret_cast<const char*>(bytes), 2);
}

bool writeWav(const std::string& path, const Samples& samples)
{
   std::ofstream file(path, std::ios::binary);
   const U32 dataBytes = U32(samples.size() * 2);
   file.write("RIFF", 4);
   // The RIFF size leaves out its own 8 leading bytes: the 44-byte header less 8 gives 36.
   putU32(file, 36 + dataBytes);
   file.write("WAVEfmt ", 8);
   putU32(file, 16);
   putU16(file, 1);
   putU16(file, 1);
   putU32(file, SampleRate);
   putU32(file, SampleRate * 2);
   putU16(file, 2);
   putU16(file, 16);
   file.write("data", 4);
   putU32(file, dataBytes);
   // Clamping comes before scaling, so the largest value is 32000 and the cast to S16 cannot
   // overflow.
   for (F32 sample : samples)
      putU16(file, U16(S16(std::lround(std::fmax(-1.0f, std::fmin(1.0f, sample)) * 32000.0f))));
   if (!file)
      std::fprintf(stderr, "exampleArt: could not write %s\n", path.c_str());
   return bool(file);
}

// A tone whose pitch slides from one frequency to another, with a short attack and a decay.
void addTone(Samples& out, F32 start, F32 seconds, F32 fromHz, F32 toHz, F32 volume, F32 brightness)
{
   const U32 first = U32(start * SampleRate);
   const U32 count = U32(seconds * SampleRate);
   // Only ever grows the buffer; shrinking it would cut off longer sounds already mixed in.
   if (out.size() < first + count)
      out.resize(first + count, 0);
   F32 phase = 0;
   for (U32 i = 0; i < count; i++)
   {
      const F32 t = F32(i) / F32(count);
      const F32 frequency = fromHz + (toHz - fromHz) * t;
      // Adding up the phase step by step keeps the wave continuous while the frequency slides.
      phase += 2 * Pi * frequency / SampleRate;
      // Rises over 5 ms, about 110 samples, to avoid a click at the start, then falls towards zero
      // at the end.
      const F32 envelope = std::fmin(1.0f, F32(i) / (0.005f * SampleRate)) * std::pow(1 - t, 1.5f);
      const F32 wave = std::sin(phase) + brightness * std::sin(3 * phase) / 3 + brightness * std::sin(5 * phase) / 5;
      out[first + i] += volume * envelope * wave;
   }
}

// Noise falling away, for the bump.
void addThud(Samples& out, F32 seconds, F32 volume)
{
   U32 seed = 12345;
   const U32 count = U32(seconds * SampleRate);
   out.resize(std::max<size_t>(out.size(), count), 0);
   F32 filtered = 0;
   for (U32 i = 0; i < count; i++)
   {
      // Unsigned wraparound is intended, and the fixed seed gives the same noise on every run.
      seed = seed * 1664525u + 1013904223u;
      const F32 noise = F32(seed >> 9) / F32(1u << 23) * 2 - 1;
      // Moves 8% of the way to each new noise value, which damps the high frequencies.
      filtered += 0.08f * (noise - filtered);
      out[i] += volume * filtered * 6 * std::pow(1 - F32(i) / count, 3.0f);
   }
}

F32 noteHz(S32 semitonesFromA4)
{
   // Twelve semitones double the pitch: 3 gives about 523 Hz, -12 gives 220 Hz.
   return 440.0f * std::pow(2.0f, F32(semitonesFromA4) / 12.0f);
}

// Eight bars at 120 beats a minute: a bass on every beat, a tune over it.
Samples makeTune()
{
   const F32 beat = 0.5f;
   const S32 bass[8] = {-21, -16, -19, -14, -21, -16, -14, -19};
   const S32 tune[32] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7, 5,
                         3, 7, 10, 7, 5, 8, 12, 8, 10, 8, 7, 5, 3, 3, 3, 99};
   Samples out(size_t(32 * beat * SampleRate), 0);
   for (U32 bar = 0; bar < 8; bar++)
      for (U32 step = 0; step < 4; step++)
      {
         const F32 start = (bar * 4 + step) * beat;
         addTone(out, start, beat * 0.9f, noteHz(bass[bar]), noteHz(bass[bar]), 0.22f, 0.6f);
      }
   // One note a beat; 99 marks a rest.
   for (U32 note = 0; note < 32; note++)
      if (tune[note] != 99)
         addTone(out, note * beat, beat * 0.8f, noteHz(tune[note]), noteHz(tune[note]), 0.16f, 0.3f);
   out.resize(size_t(32 * beat * SampleRate));
   return out;
}
} // namespace

bool makeSounds(const std::string& folder)
{
   Samples pickup, bump, click, timeUp;
   addTone(pickup, 0, 0.09f, 660, 880, 0.5f, 0.4f);
   addTone(pickup, 0.08f, 0.14f, 990, 1320, 0.5f, 0.4f);
   addThud(bump, 0.3f, 0.8f);
   addTone(bump, 0, 0.2f, 120, 60, 0.5f, 0.2f);
   addTone(click, 0, 0.03f, 1800, 1500, 0.4f, 0.8f);
   addTone(timeUp, 0, 0.25f, 660, 660, 0.4f, 0.5f);
   addTone(timeUp, 0.25f, 0.25f, 550, 550, 0.4f, 0.5f);
   addTone(timeUp, 0.5f, 0.6f, 440, 430, 0.4f, 0.5f);
   bool written = true;
   // Using &= without short-circuiting means a failed file doesn't stop the later ones from being
   // tried.
   written &= writeWav(folder + "/pickup.wav", pickup);
   written &= writeWav(folder + "/bump.wav", bump);
   written &= writeWav(folder + "/click.wav", click);
   written &= writeWav(folder + "/timeUp.wav", timeUp);
   written &= writeWav(folder + "/music.wav", makeTune());
   return written;
}
