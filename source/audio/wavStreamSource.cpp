// WavStreamSource: reading the samples of a WAVE file unit by unit into the queued buffers.
#include "audio/wavStreamSource.h"

#include "audio/waveFile.h"
#include "console/console.h"
#include "core/stream.h"

WavStreamSource::~WavStreamSource()
{
   // Also after an open that failed half-way, so that nothing it took is left behind.
   if (mFileOpen || mBuffersMade)
      close();
}

bool WavStreamSource::open()
{
   return openBuffers();
}

bool WavStreamSource::openDecoder()
{
   std::string reason;
   if (!WaveFile::findSamples(*mStream, mLayout, reason))
   {
      Con::errorf("Could not open '%s' for streaming; %s", mFileName, reason.c_str());
      return false;
   }
   mFormat = mLayout.format;
   mRate = mLayout.frequency;
   // Counted in played bytes, the form the units are filled in.
   mTotalBytes = mLayout.playedBytes();
   mRemainingBytes = mTotalBytes;
   return true;
}

U32 WavStreamSource::readUnit(char* destination, U32 size)
{
   U32 bytes = mRemainingBytes < size ? U32(mRemainingBytes) : size;
   WaveFile::readPlayed(*mStream, mLayout, destination, bytes);
   return bytes;
}

void WavStreamSource::rewindData()
{
   mStream->setPosition(mLayout.dataStart);
}

F32 WavStreamSource::getElapsedTime()
{
   Con::warnf("GetElapsedTime not implemented in WaveStreams yet");
   return -1.0f;
}

F32 WavStreamSource::getTotalTime()
{
   Con::warnf("GetTotalTime not implemented in WaveStreams yet");
   return -1.0f;
}
