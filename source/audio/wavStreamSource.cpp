// WavStreamSource: reading the samples of a WAVE file unit by unit into the queued buffers.
#include "audio/wavStreamSource.h"

#include "audio/sampleReading.h"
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
   char id[4];
   U32 riffSize = 0, formatSize = 0, dataSize = 0, samplesPerSecond = 0, averageBytesPerSecond = 0;
   U16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
   mStream->read(4, id);
   mStream->read(&riffSize);
   mStream->read(4, id);
   mStream->read(4, id);
   mStream->read(&formatSize);
   mStream->read(&formatTag);
   mStream->read(&channels);
   mStream->read(&samplesPerSecond);
   mStream->read(&averageBytesPerSecond);
   mStream->read(&blockAlign);
   mStream->read(&bitsPerSample);
   mStream->read(4, id);
   mStream->read(&dataSize);
   mFormat = SampleReading::pcmFormat(channels, bitsPerSample);
   mRate = samplesPerSecond;
   // Never more than the file holds, whatever the header claims.
   U32 available = mStream->getBytesLeft();
   mTotalBytes = dataSize < available ? dataSize : available;
   mRemainingBytes = mTotalBytes;
   mDataStart = mStream->getPosition();
   return true;
}

U32 WavStreamSource::readUnit(char* destination, U32 size)
{
   U32 bytes = mRemainingBytes < size ? U32(mRemainingBytes) : size;
   SampleReading::readZeroFilled(*mStream, bytes, destination);
   return bytes;
}

void WavStreamSource::rewindData()
{
   mStream->setPosition(mDataStart);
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
