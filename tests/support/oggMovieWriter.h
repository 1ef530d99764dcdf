// Makes small Ogg movies for tests and benchmarks with the real encoders: Theora video of flat
// or patterned frames, an optional Vorbis sine tone, or the tone alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace OggMovieWriter
{
// Theora's chroma layouts, as its encoder names them.
enum class ChromaLayout
{
   Yuv420,
   Yuv422,
   Yuv444,
};

// The planes of one frame to fill: the whole coded frame, chroma at its layout's size.
struct FramePlanes
{
   uint8_t* y;
   uint8_t* u;
   uint8_t* v;
   int lumaWidth;
   int lumaHeight;
   int chromaWidth;
   int chromaHeight;
};

struct Video
{
   int width = 16;   // visible picture
   int height = 16;
   int offsetX = 0;  // the picture's place inside the coded frame
   int offsetY = 0;
   int fpsNumerator = 30;
   int fpsDenominator = 1;
   int frameCount = 2;
   int quality = 63;
   ChromaLayout layout = ChromaLayout::Yuv420;
   // Fills frame index's planes; without one every frame is flat (flatY, flatU, flatV).
   std::function<void(int index, const FramePlanes& planes)> fill;
   uint8_t flatY = 128;
   uint8_t flatU = 128;
   uint8_t flatV = 128;
};

struct Sound
{
   int channels = 1;
   int rate = 22050;
   double seconds = 0.5;
   double frequency = 440.0;
   double amplitude = 0.5;
};

// A movie of the video, with the sound track when sound is given.
std::string writeMovie(const Video& video, const Sound* sound = nullptr);
// An Ogg file holding only the Vorbis stream.
std::string writeSoundOnly(const Sound& sound);
// The movie with its Theora identification header (the file's first page) declaring a coded
// frame and a picture of width x height (multiples of 16); the rest of the file is unchanged.
std::string withDeclaredFrame(std::string movie, int width, int height);
} // namespace OggMovieWriter
