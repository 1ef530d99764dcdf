// The connection layer from script: connections refused until allowed, the header trace
// switch, NetConnection::connect with a bad and a good address (the good one goes to a port
// on 127.0.0.1 that nobody answers), and the preferences that bound what outside peers get.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

check(isFunction("allowConnections"), "allowConnections exists");
check(isFunction("DNetSetLogging"), "DNetSetLogging exists");
%output = printedBy("allowConnections();");
check(strstr(%output, "allowConnections") >= 0, "allowConnections without its argument shows its usage: " @ %output);
%output = printedBy("DNetSetLogging(1, 2);");
check(strstr(%output, "(bool enabled)") >= 0, "DNetSetLogging with two arguments shows its usage: " @ %output);
allowConnections(true);
DNetSetLogging(false);

$connection = new NetConnection();
check(isObject($connection), "a NetConnection is made by script");
%output = printedBy("$connection.connect(\"ipx:no-such-node\");");
check(strstr(%output, "NetConnection::connect: invalid address - ipx:no-such-node") >= 0,
      "an address that does not parse is refused: " @ %output);
check(strstr(%output, "Adding a pending connection") < 0, "and nothing is started");

check(setNetPort(29877), "the UDP port opens");
%output = printedBy("$connection.connect(\"127.0.0.1:29878\");");
check(strstr(%output, "Adding a pending connection") >= 0, "a good address starts the handshake: " @ %output);
check(strstr(%output, "Sending Connect challenge Request") >= 0, "with a challenge request: " @ %output);
$connection.delete();
check(!isObject($connection), "a pending connection can be deleted");
allowConnections(false);

// The bounds of connections from other hosts and of query answers, with their defaults.
checkEqual($pref::Net::MaxConnections, 64, "at most 64 connections from other hosts");
checkEqual($pref::Net::MaxConnectionsPerAddress, 8, "at most 8 of one host");
checkEqual($pref::Net::MaxQueryAnswersPerSecond, 200, "at most 200 query answers a second");
checkEqual($pref::Net::MaxQueryAnswersPerSecondPerAddress, 10, "at most 10 a second to one host");

finishChecks();
