// The sound track a movie's Vorbis stream plays through.
#include "console/console.h"
#include "core/theoraTexture.h"

// No audio layer is linked into this build, so no mixed stream source can be made: the movie
// plays silently on the tick-count clock, as it does while the audio driver is closed.
TheoraSoundTrack* TheoraTexture::createSoundTrack(U32 channels, U32 rate)
{
   (void)channels;
   (void)rate;
   Con::errorf("Could not alxCreateSource for oggMixedStream.\n");
   return nullptr;
}
