// Tagged strings and the connection's script methods from script: tags made, read, built and
// released, rate preferences clamped, and a local
// pair refused for a class peers may not create.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

%tag = addTaggedString("Welcome %1, you have %2 points");
check(getTaggedString(%tag) $= "Welcome %1, you have %2 points", "a tag reads back its text: " @ getTaggedString(%tag));
check(buildTaggedString(%tag, "Ann", 12) $= "Welcome Ann, you have 12 points", "a built string fills the arguments");
check(buildTaggedString(%tag, "Ann") $= "Welcome Ann, you have ", "building stops at a missing argument");
check(addTaggedString("Welcome %1, you have %2 points") $= %tag, "the same text gives the same tag");
removeTaggedString(%tag);
removeTaggedString(%tag);
check(getTaggedString(%tag) $= "", "a tag without references has no text");

%literal = 'a literal tag';
check(getTaggedString(%literal) $= "a literal tag", "a tagged literal is in the table");

$pref::Net::PacketRateToServer = 64;
$pref::Net::PacketRateToClient = 0;
$pref::Net::PacketSize = 1000;
%connection = new NetConnection();
check($pref::Net::PacketRateToServer == 32, "the rate to the server is at most 32");
check($pref::Net::PacketRateToClient == 1, "the rate to clients is at least 1");
check($pref::Net::PacketSize == 450, "the packet size is at most 450");
$pref::Net::PacketSize = 50;
%connection.checkMaxRate();
check($pref::Net::PacketSize == 100, "checkMaxRate clamps again: " @ $pref::Net::PacketSize);
check(%connection.getPing() == 0 && %connection.getPacketLoss() == 0, "a new connection has no ping or loss");
%connection.setSimulatedNetParams(0.5, 20);

%result = %connection.connectLocal();
check(%result $= "Unknown Error", "a class peers may not create makes no local pair: " @ %result);
check(!isObject(%connection), "and the connection is deleted");

finishChecks();
