// The game itself: a harbour of water with a quay along the bottom, laid as a tile layer, and on
// it rocks, three buoys, a beacon and the player's boat, seen through a scene window, with the
// score and the time left over it. The boat is pushed and turned by the steering actions and
// leaves a wake of foam while it moves; running into a buoy scores a point and moves the buoy,
// running into a rock bounces the boat off it. The run lasts 60 seconds; reaching the beacon
// adds 10 more, once.

$Play::length = 60;
$Play::beaconBonus = 10;
$Play::beaconSpot = "-15 -5";
// How long a notice stays on the screen, in milliseconds.
$Play::noticeTime = 3000;
// The wake is made while the boat moves faster than this, in scene units a second.
$Boat::wakeSpeed = 2;
// The harbour's edges in scene units: the camera shows exactly this area.
$Play::area = "-40 -30 40 30";
$Play::waterArea = "-40 -30 40 20";
// The harbour's tiles are this many scene units a side; the area and the water's bottom edge
// fall on whole tiles.
$Play::tileSize = 5;

new GuiControl(PlayScreen)
{
   profile = HarbourBackProfile;
   horizSizing = "width";
   vertSizing = "height";
   position = "0 0";
   extent = "640 480";

   new h2dSceneWindow(PlayWindow)
   {
      profile = HarbourBackProfile;
      horizSizing = "width";
      vertSizing = "height";
      position = "0 0";
      extent = "640 480";
   };
   new GuiTextCtrl(PlayScore)
   {
      profile = HarbourHudProfile;
      position = "12 8";
      extent = "200 28";
      text = "Score 0";
   };
   new GuiTextCtrl(PlayClock)
   {
      profile = HarbourHudProfile;
      horizSizing = "left";
      position = "480 8";
      extent = "150 28";
      text = "Time 60";
   };
   new GuiTextCtrl(PlayNotice)
   {
      profile = HarbourNoticeProfile;
      horizSizing = "center";
      position = "20 40";
      extent = "600 28";
      text = "";
      visible = false;
   };
   new GuiTextCtrl(PlayMessage)
   {
      profile = HarbourTitleProfile;
      horizSizing = "center";
      vertSizing = "center";
      position = "20 200";
      extent = "600 60";
      text = "";
      visible = false;
   };
};

// Pictures and animations of the scene.
datablock h2dImageMapDatablock(BoatImageMap) { imageName = "art/boat"; imageMode = "CELL"; cellWidth = 64; cellHeight = 64; };
datablock h2dImageMapDatablock(BuoyImageMap) { imageName = "art/buoy"; imageMode = "CELL"; cellWidth = 32; cellHeight = 32; };
datablock h2dImageMapDatablock(TileImageMap) { imageName = "art/tiles"; imageMode = "CELL"; cellWidth = 40; cellHeight = 40; };
datablock h2dImageMapDatablock(RockImageMap) { imageName = "art/rock"; imageMode = "FULL"; };
datablock h2dImageMapDatablock(LighthouseImageMap) { imageName = "art/lighthouse"; imageMode = "FULL"; };
datablock h2dImageMapDatablock(BeaconImageMap) { imageName = "art/beacon"; imageMode = "CELL"; cellWidth = 64; cellHeight = 64; };
datablock h2dImageMapDatablock(SparkImageMap) { imageName = "art/spark"; imageMode = "FULL"; };

datablock h2dAnimationDatablock(BoatWakeAnimation) { imageMap = BoatImageMap; animationFrames = "0 1 2 3"; animationTime = 0.6; animationCycle = true; };
datablock h2dAnimationDatablock(BuoyBlinkAnimation) { imageMap = BuoyImageMap; animationFrames = "0 1"; animationTime = 1.2; animationCycle = true; randomStart = true; };
datablock h2dAnimationDatablock(RockAnimation) { imageMap = RockImageMap; animationFrames = "0"; animationTime = 1; animationCycle = false; };
datablock h2dAnimationDatablock(BeaconGlowAnimation) { imageMap = BeaconImageMap; animationFrames = "0 1"; animationTime = 1.0; animationCycle = true; };
datablock h2dAnimationDatablock(BeaconSpentAnimation) { imageMap = BeaconImageMap; animationFrames = "2"; animationTime = 1; animationCycle = false; };
datablock h2dAnimationDatablock(LighthouseAnimation) { imageMap = LighthouseImageMap; animationFrames = "0"; animationTime = 1; animationCycle = false; };
// The water's three animations keep the same time: their ripples must meet at the tiles' edges.
datablock h2dAnimationDatablock(WaterAnimation) { imageMap = TileImageMap; animationFrames = "0 1 2 3"; animationTime = 2.4; animationCycle = true; };
datablock h2dAnimationDatablock(WhitecapAnimation) { imageMap = TileImageMap; animationFrames = "4 5 6 7"; animationTime = 2.4; animationCycle = true; };
datablock h2dAnimationDatablock(QuaySideAnimation) { imageMap = TileImageMap; animationFrames = "8 9 10 11"; animationTime = 2.4; animationCycle = true; };
// The quay's tiles in the tile picture: the edge, the edge with a bollard, the planks.
$Play::quayEdgeTile = 12;
$Play::bollardTile = 13;
$Play::plankTile = 14;

// A sprite of the scene playing the animation, placed and sized in scene units.
function Play::addSprite(%animation, %position, %size, %layer, %name)
{
   %sprite = new h2dAnimatedSprite(%name);
   HarbourScene.addToScene(%sprite);
   %sprite.playAnimation(%animation);
   %sprite.setPosition(%position);
   %sprite.setSize(%size);
   %sprite.setLayer(%layer);
   return %sprite;
}

function Play::buildHarbour()
{
   if (isObject(HarbourScene))
      HarbourScene.delete();
   new h2dSceneGraph(HarbourScene);
   PlayWindow.setSceneGraph(HarbourScene);
   PlayWindow.setCurrentCameraArea($Play::area);

   Play::addHarbourTiles();

   %lighthouse = Play::addSprite(LighthouseAnimation, "34 14", "5 16", 10);
   Play::makeObstacle(%lighthouse);
   %rocks = "-20 -12" TAB "16 -14" TAB "-8 12" TAB "24 -2";
   for (%i = 0; %i < getFieldCount(%rocks); %i++)
      Play::makeObstacle(Play::addSprite(RockAnimation, getField(%rocks, %i), "9 9", 10));

   // Before the buoys, which are placed clear of it.
   Play::addBeacon($Play::beaconSpot);

   %boat = Play::addSprite(BoatWakeAnimation, "0 12", "7 7", 5, PlayerBoat);
   // The boat receives collisions from the beacon's trigger only: nothing else sends them.
   %boat.setCollisionActive(true, true);
   %boat.setCollisionCallback(true);
   %boat.setCollisionResponse("BOUNCE");
   %boat.setCollisionPolyPrimitive(6);
   %boat.setDamping(1.2);
   %boat.setMaxLinearVelocity(30);
   %boat.setRestitution(0.6);
   // The boat stays on the water: the quay is the harbour's bottom edge.
   %boat.setWorldLimit("CLAMP", $Play::waterArea);
   %boat.enableUpdateCallback();
   Play::addWake(%boat);

   for (%i = 0; %i < 3; %i++)
   {
      %buoy = Play::addSprite(BuoyBlinkAnimation, "0 0", "4 4", 8);
      %buoy.setCollisionActive(false, true);
      %buoy.setCollisionPhysics(false, false);
      %buoy.setCollisionDetection("CIRCLE");
      %buoy.isBuoy = true;
      Play::placeBuoy(%buoy);
   }
}

// The harbour's floor: one tile layer of the scene's tile map over the whole area. Rippling
// water with a whitecap here and there, the water lapping at the quay along its last row, the
// quay's edge with a bollard every fourth tile and planks below it. The layer is drawn behind
// everything, on layer 30, which the buoys' placement leaves out of its search.
function Play::addHarbourTiles()
{
   %left = getWord($Play::area, 0);
   %top = getWord($Play::area, 1);
   %width = getWord($Play::area, 2) - %left;
   %height = getWord($Play::area, 3) - %top;
   %columns = %width / $Play::tileSize;
   %rows = %height / $Play::tileSize;
   %waterRows = (getWord($Play::waterArea, 3) - %top) / $Play::tileSize;

   %tiles = HarbourScene.getGlobalTileMap().createTileLayer(%columns, %rows, $Play::tileSize, $Play::tileSize);
   %tiles.setPosition(%left + %width / 2 SPC %top + %height / 2);
   %tiles.setSize(%width SPC %height);
   %tiles.setLayer(30);
   for (%y = 0; %y < %rows; %y++)
      for (%x = 0; %x < %columns; %x++)
      {
         if (%y == %waterRows - 1)
            %tiles.setAnimatedTile(%x, %y, QuaySideAnimation);
         else if (%y < %waterRows)
            // A scatter of whitecaps that does not line up in rows or columns.
            %tiles.setAnimatedTile(%x, %y, (%x * 3 + %y * 5) % 11 == 0 ? WhitecapAnimation : WaterAnimation);
         else if (%y == %waterRows)
            %tiles.setStaticTile(%x, %y, TileImageMap, %x % 4 == 1 ? $Play::bollardTile : $Play::quayEdgeTile);
         else
            %tiles.setStaticTile(%x, %y, TileImageMap, $Play::plankTile);
      }
}

// The wake: foam that the boat's stern leaves on the water. The effect rides on the boat, turns
// with it and spreads its particles across the stern's width; the particles stay where they
// were made, drift backwards a little, grow and fade.
function Play::addWake(%boat)
{
   %wake = new h2dParticleEffect(BoatWake);
   HarbourScene.addToScene(%wake);
   %wake.setSize("2.4 0.4");
   // Behind the boat, in front of the buoys and the water.
   %wake.setLayer(7);
   %wake.mount(%boat, "0 0.55");

   %foam = %wake.addEmitter();
   %foam.setEmitterName("foam");
   %foam.setImageMap(SparkImageMap);
   %foam.setEmitterType("LINEX");
   %foam.setParticleOrientationMode("RANDOM");
   // The particles leave backwards, whichever way the boat points.
   %foam.setUseEffectEmission(false);
   %foam.setLinkEmissionRotation(true);
   Play::setCurve(%foam, "emissionangle_base", "0 180");
   Play::setCurve(%foam, "emissionarc_base", "0 70");
   Play::setCurve(%foam, "emissionforce_base", "0 1.5");
   Play::setCurve(%foam, "speed_base", "0 1");
   Play::setCurve(%foam, "quantity_base", "0 40");
   Play::setCurve(%foam, "particlelife_base", "0 1.1");
   Play::setCurve(%foam, "particlelife_var", "0 0.4");
   Play::setCurve(%foam, "sizex_base", "0 1.8");
   Play::setCurve(%foam, "sizex_var", "0 0.6");
   Play::setCurve(%foam, "sizex_life", "0 0.7" TAB "1 2.4");
   Play::setCurve(%foam, "visibility_life", "0 1" TAB "1 0");
   $Boat::wakeOn = false;
}

// Gives a curve of the emitter its keys: tab-separated "time value" pairs.
function Play::setCurve(%emitter, %curve, %keys)
{
   %emitter.selectGraph(%curve);
   for (%i = 0; %i < getFieldCount(%keys); %i++)
   {
      %key = getField(%keys, %i);
      %emitter.addDataKey(getWord(%key, 0), getWord(%key, 1));
   }
}

// The beacon: a lit marker on the water with a trigger around it. The first time the boat
// enters the trigger's area the run gets more time and the beacon goes dark.
function Play::addBeacon(%spot)
{
   %marker = Play::addSprite(BeaconGlowAnimation, %spot, "6 6", 9, HarbourBeacon);
   %trigger = new h2dTrigger(BeaconTrigger);
   HarbourScene.addToScene(%trigger);
   %trigger.setPosition(%spot);
   %trigger.setSize("6 6");
   // A twelve-sided polygon the size of the marker's glow: unlike a collision circle, it also
   // meets the boat when the boat's polygon covers it whole.
   %trigger.setCollisionDetection("POLYGON");
   %trigger.setCollisionPolyPrimitive(12);
   // It only sends, and only to the boat's layer, so the boat's own collisions with rocks and
   // buoys never meet it.
   %trigger.setCollisionActive(true, false);
   %trigger.setCollisionLayers(5);
   %trigger.setLeaveCallback(false);
   %trigger.marker = %marker;
}

function BeaconTrigger::onEnter(%this, %object)
{
   if (%object != PlayerBoat.getId())
      return;
   %this.setEnterCallback(false);
   %this.marker.playAnimation(BeaconSpentAnimation);
   $Play::timeLeft += $Play::beaconBonus;
   PlayClock.setText("Time " @ $Play::timeLeft);
   alxPlay(PickupSound);
   Play::showNotice("Beacon: +" @ $Play::beaconBonus @ " seconds");
}

// A short message under the score and the clock.
function Play::showNotice(%text)
{
   cancel($Play::noticeEvent);
   PlayNotice.setText(%text);
   PlayNotice.setVisible(true);
   $Play::noticeEvent = schedule($Play::noticeTime, 0, "Play::hideNotice");
}

function Play::hideNotice()
{
   cancel($Play::noticeEvent);
   PlayNotice.setVisible(false);
}

function Play::makeObstacle(%sprite)
{
   %sprite.setCollisionActive(false, true);
   %sprite.setCollisionDetection("CIRCLE");
   %sprite.setCollisionCircleScale(0.8);
   %sprite.setImmovable();
}

// Puts a buoy somewhere on open water, clear of the rocks and the boat.
function Play::placeBuoy(%buoy)
{
   for (%try = 0; %try < 20; %try++)
   {
      %spot = getRandom(-34, 34) SPC getRandom(-24, 15);
      // Every group, the layers in front of the water (0 to 29).
      if (HarbourScene.pickRadius(%spot, 7, -1, 1073741823) $= "")
         break;
   }
   %buoy.setPosition(%spot);
}

function Play::start()
{
   // The same harbour each run: journals and tests replay it exactly.
   setRandomSeed(20261217);
   $Play::score = 0;
   $Play::timeLeft = $Play::length;
   $Boat::thrust = 0;
   $Boat::turnLeft = 0;
   $Boat::turnRight = 0;
   $Boat::stickTurn = 0;
   Play::buildHarbour();
   PlayScore.setText("Score 0");
   PlayClock.setText("Time " @ $Play::timeLeft);
   PlayMessage.setVisible(false);
   Play::hideNotice();
   Canvas.setContent(PlayScreen);
   Canvas.cursorOff();
   BoatMap.push();
   $Play::running = true;
   $Play::clockEvent = schedule(1000, 0, "Play::tickClock");
}

function Play::tickClock()
{
   if (!$Play::running)
      return;
   $Play::timeLeft--;
   PlayClock.setText("Time " @ $Play::timeLeft);
   if ($Play::timeLeft <= 0)
      Play::timeUp();
   else
      $Play::clockEvent = schedule(1000, 0, "Play::tickClock");
}

function Play::timeUp()
{
   $Play::running = false;
   alxPlay(TimeUpSound);
   HarbourScene.setScenePause(true);
   if ($Play::score > $pref::Harbour::bestScore)
      $pref::Harbour::bestScore = $Play::score;
   PlayMessage.setText("Time up! Score " @ $Play::score);
   PlayMessage.setVisible(true);
   BoatMap.pop();
   schedule(4000, 0, "Play::leave");
}

// Back to the title: at the end of a run, or when the player presses escape.
function Play::leave()
{
   if (Canvas.getContent() != PlayScreen.getId())
      return;
   $Play::running = false;
   cancel($Play::clockEvent);
   Play::hideNotice();
   BoatMap.pop();
   if (isObject(HarbourScene))
      HarbourScene.delete();
   Title::show();
}

// Each tick the boat turns and pushes as its actions say, and its wake starts when it gets
// going and stops when it slows down (the foam already made fades out).
function PlayerBoat::onUpdate(%this)
{
   %turn = $Boat::turnRight - $Boat::turnLeft + $Boat::stickTurn;
   %this.setAngularVelocity(%turn * 160);
   if ($Boat::thrust != 0)
      %this.setImpulseForcePolar(%this.getRotation(), $Boat::thrust * 1.6);

   %moving = h2dVectorLength(%this.getLinearVelocity()) > $Boat::wakeSpeed;
   if (%moving == $Boat::wakeOn)
      return;
   $Boat::wakeOn = %moving;
   if (%moving)
      BoatWake.playEffect(false);
   else
      BoatWake.stopEffect(true, false);
}

function PlayerBoat::onCollision(%this, %other, %srcRef, %dstRef, %time, %normal, %count, %contacts)
{
   // The beacon's trigger reports the boat itself.
   if (%other == BeaconTrigger.getId())
      return;
   if (%other.isBuoy)
   {
      $Play::score++;
      PlayScore.setText("Score " @ $Play::score);
      alxPlay(PickupSound);
      Play::placeBuoy(%other);
      return;
   }
   %now = getSimTime();
   if (%now - $Play::lastBump > 300)
      alxPlay(BumpSound);
   $Play::lastBump = %now;
}
