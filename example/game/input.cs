// Input: the boat's action map. The four steering keys can be changed in the options; the map
// is saved as an input-map file beside the preferences, in the player's data folder, and read
// back at start. A joystick, when one is
// present, steers with its stick and its first button.

$Harbour::keysFile = getPrefsPath("prefs/keys.cs");
$Harbour::actions = "forward back left right";

// The default key of each action.
$Harbour::defaultKey["forward"] = "up";
$Harbour::defaultKey["back"] = "down";
$Harbour::defaultKey["left"] = "left";
$Harbour::defaultKey["right"] = "right";

function Input::start()
{
   if (isObject(BoatMap))
      BoatMap.delete();
   if (isFile($Harbour::keysFile))
      exec($Harbour::keysFile);
   if (!isObject(BoatMap))
   {
      new ActionMap(BoatMap);
      for (%i = 0; %i < getWordCount($Harbour::actions); %i++)
      {
         %action = getWord($Harbour::actions, %i);
         BoatMap.bind(keyboard, $Harbour::defaultKey[%action], "boat" @ %action);
      }
   }
   BoatMap.bindCmd(keyboard, "escape", "", "Play::leave();");
   if (enableJoystick() && isJoystickDetected())
   {
      BoatMap.bind(joystick, "xaxis", boatStickX);
      BoatMap.bind(joystick, "yaxis", boatStickY);
      BoatMap.bind(joystick, "button0", boatforward);
   }
}

// The key bound to an action, as the options show it.
function Input::keyOf(%action)
{
   %binding = BoatMap.getBinding("boat" @ %action);
   return getField(%binding, 1);
}

function Input::rebind(%action, %key)
{
   %old = Input::keyOf(%action);
   if (%old !$= "")
      BoatMap.unbind(keyboard, %old);
   BoatMap.bind(keyboard, %key, "boat" @ %action);
}

function Input::save()
{
   if (isObject(BoatMap))
      BoatMap.save($Harbour::keysFile);
}

// Steering: the actions set how hard the boat pushes and turns; the boat's update applies them.
// An action's function is named "boat" and the action ("boatforward"), so each action's
// binding can be found by its name.
function boatforward(%value) { $Boat::thrust = %value ? 1 : ($Boat::thrust == 1 ? 0 : $Boat::thrust); }
function boatback(%value) { $Boat::thrust = %value ? -0.5 : ($Boat::thrust < 0 ? 0 : $Boat::thrust); }
function boatleft(%value) { $Boat::turnLeft = %value; }
function boatright(%value) { $Boat::turnRight = %value; }
function boatStickX(%value) { $Boat::stickTurn = mAbs(%value) < 0.2 ? 0 : %value; }
function boatStickY(%value) { $Boat::thrust = %value < -0.3 ? 1 : (%value > 0.3 ? -0.5 : 0); }
