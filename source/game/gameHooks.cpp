// The seams of the game's start-up, main loop and time-event road, empty until their parts
// fill them.
#include "game/gameHooks.h"

GuiCanvas* Canvas = nullptr;

GameHooks& gameHooks()
{
   static GameHooks hooks;
   return hooks;
}
