// The server of the two-program test: takes clients of its protocol that give a name and the
// join password, answers a command, ghosts two objects to its client (one naming a data file
// only the server has) and kicks the client when it asks.
exec("lib/checks.cs");
exec("ports.cs");

$Pref::Server::Password = "opensesame";
$dataFile = "data/download.png";
check(setNetPort($serverPort), "the server's port opens");
check(isFile($dataFile), "the server has the data file");
allowConnections(true);

function GameConnection::onConnectRequest(%this, %address, %name, %team)
{
   check(strstr(%address, "127.0.0.1") >= 0, "the request comes from 127.0.0.1: " @ %address);
   if (%name $= "")
      return "CR_NONAME";
   return "";
}

function GameConnection::onConnect(%this, %name, %team)
{
   checkExact(%name SPC %team, "Alice red", "the connect arguments reach onConnect");
   check(ClientGroup.isMember(%this), "the client's connection is in ClientGroup");
   $client = %this;
   $object = new SimpleNetObject();
   $object.setMessage("hello from the server");
   $dataObject = new DataFileObject();
   $dataObject.setDataFile($dataFile);
   %this.activateGhosting();
}

function serverCmdPing(%client, %value)
{
   check(%client == $client, "a command names the client it came from");
   commandToClient(%client, 'Pong', %value + 1, %client.getGhostID($object),
                   %client.getGhostID($dataObject), getFileCRC($dataFile));
}

function serverCmdSay(%client, %text)
{
   check(strstr(%text, "hello\r\nforged:") > 0, "a tagged string reaches the script with its line break");
}

function serverCmdKickMe(%client)
{
   %client.delete("Kicked by the test");
}

function GameConnection::onDrop(%this, %reason)
{
   checkExact(%reason, "Kicked by the test", "onDrop has the kick's reason");
   schedule(500, 0, finishChecks);
}

function giveUp()
{
   check(false, "the client finished within the time");
   finishChecks();
}
schedule(30000, 0, giveUp);
