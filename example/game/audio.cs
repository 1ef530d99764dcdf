// Sound: the effects and the looping tune, played through the audio layer; the master volume
// and whether the music plays are preferences.

new AudioDescription(HarbourEffectDescription)
{
   volume = 1.0;
   isLooping = false;
   is3D = false;
   type = 1;
};

new AudioDescription(HarbourMusicDescription)
{
   volume = 0.6;
   isLooping = true;
   isStreaming = true;
   is3D = false;
   type = 2;
};

new AudioProfile(ButtonClickSound) { filename = "sounds/click.wav"; description = HarbourEffectDescription; preload = true; };
new AudioProfile(PickupSound) { filename = "sounds/pickup.wav"; description = HarbourEffectDescription; preload = true; };
new AudioProfile(BumpSound) { filename = "sounds/bump.wav"; description = HarbourEffectDescription; preload = true; };
new AudioProfile(TimeUpSound) { filename = "sounds/timeUp.wav"; description = HarbourEffectDescription; preload = true; };
new AudioProfile(HarbourMusic) { filename = "sounds/music.wav"; description = HarbourMusicDescription; };

function Audio::start()
{
   // The audio layer opens on the system's sound output; without one the game plays silently.
   if (!OpenALInitDriver())
      echo("Harbour Run plays silently: no sound output was found.");
   Audio::applyVolume();
   if ($pref::Audio::musicOn)
      Audio::startMusic();
}

function Audio::applyVolume()
{
   alxListenerf("AL_GAIN_LINEAR", $pref::Audio::masterVolume);
}

function Audio::startMusic()
{
   if ($Harbour::musicHandle $= "" || !alxIsPlaying($Harbour::musicHandle))
      $Harbour::musicHandle = alxPlay(HarbourMusic);
}

function Audio::stopMusic()
{
   if ($Harbour::musicHandle !$= "")
      alxStop($Harbour::musicHandle);
   $Harbour::musicHandle = "";
}

function Audio::setMusic(%on)
{
   $pref::Audio::musicOn = %on;
   if (%on)
      Audio::startMusic();
   else
      Audio::stopMusic();
}

function Audio::stop()
{
   alxStopAll();
}
