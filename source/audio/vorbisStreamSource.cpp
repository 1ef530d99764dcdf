// VorbisStreamSource: decoding an Ogg Vorbis file unit by unit into the queued buffers.
#include "audio/vorbisStreamSource.h"

#include "audio/sampleReading.h"
#include "audio/vorbisInput.h"
#include "console/console.h"

// Supplies the Vorbis steps for the shared buffer queue: open runs openBuffers, which calls
// openDecoder and then readUnit for the buffers it fills; refill goes on with readUnit and, when
// looping, rewindData. mVorbisOpen tells whether mVorbisFile needs clearing. The destructor calls
// close here because a base class destructor could no longer reach this closeDecoder.
VorbisStreamSource::~VorbisStreamSource()
{
   // Also after an open that failed half-way, so that nothing it took is left behind.
   if (mFileOpen || mBuffersMade)
      close();
}

bool VorbisStreamSource::open()
{
   return openBuffers();
}

bool VorbisStreamSource::openDecoder()
{
   int result = VorbisInput::open(mStream, &mVorbisFile);
   if (result != 0)
   {
      const char* reason = result == OV_ENOTVORBIS ? "; not a Vorbis file"
                           : result == OV_EVERSION ? "; bad version"
                           : result == OV_EBADHEADER ? "; bad header"
                                                     : "";
      Con::errorf("Could not open '%s' for streaming%s", mFileName, reason);
      return false;
   }
   // Set before the checks below, so that close also clears a file they refuse.
   mVorbisOpen = true;
   vorbis_info* info = ov_info(&mVorbisFile, -1);
   S32 channels = info ? info->channels : 0;
   // Negative when the stream is not seekable; such a file is refused below.
   S64 samples = ov_pcm_total(&mVorbisFile, -1);
   if (channels < 1 || channels > 2 || samples < 0)
   {
      Con::errorf("Could not open '%s' for streaming; only mono and stereo Vorbis files are played",
                  mFileName);
      return false;
   }
   mFormat = SampleReading::pcmFormat(U32(channels), 16);
   mRate = U32(info->rate);
   // A sample takes two bytes in mono and four in stereo: 44100 stereo samples make 176400 bytes.
   mTotalBytes = U64(samples) * (channels == 1 ? 2u : 4u);
   mRemainingBytes = mTotalBytes;
   return true;
}

U32 VorbisStreamSource::readUnit(char* destination, U32 size)
{
   // Holes are skipped because stopping at one could return 0 bytes, which fillBuffer takes for
   // the end of the data.
   return VorbisInput::decode(&mVorbisFile, destination, size, true);
}

void VorbisStreamSource::rewindData()
{
   ov_pcm_seek(&mVorbisFile, 0);
}

void VorbisStreamSource::closeDecoder()
{
   if (!mVorbisOpen)
      return;
   ov_clear(&mVorbisFile);
   mVorbisOpen = false;
}

F32 VorbisStreamSource::getElapsedTime()
{
   return mVorbisOpen ? F32(ov_time_tell(&mVorbisFile)) : 0.0f;
}

F32 VorbisStreamSource::getTotalTime()
{
   return mVorbisOpen ? F32(ov_time_total(&mVorbisFile, -1)) : 0.0f;
}
