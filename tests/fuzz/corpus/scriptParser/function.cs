function Game::onStart(%a, %b)
{
   %x = %a ? %b : 1 + 2 @ "s\c0t";
   for (%i = 0; %i < 10; %i++)
      echo(%i SPC %x);
   return %x;
}
