// The client of the two-program test: joins offering an old and a too new protocol and the
// join password in other letter case are refused with their reasons, the right one with
// connect arguments is accepted; a command goes to the server and back, the server's objects
// arrive as ghosts (one only after the data file it names was fetched from the server in
// chunks), and the client asks to be kicked and is told why.
exec("lib/checks.cs");
exec("ports.cs");

$dataFile = "data/download.png";
check(setNetPort($clientPort), "the client's port opens");
check(!isFile($dataFile), "the client starts without the server's data file");

// The joins in order: the protocol range offered (empty for this build's own), the password,
// and the reason the server refuses it (none for the last, which it takes).
$joinCount = 0;
function addJoin(%current, %minimum, %password, %reason)
{
   $joinCurrent[$joinCount] = %current;
   $joinMinimum[$joinCount] = %minimum;
   $joinPassword[$joinCount] = %password;
   $joinReason[$joinCount] = %reason;
   $joinCount++;
}
addJoin(11, 11, "opensesame", "CHR_PROTOCOL_LESS");
addJoin(13, 13, "opensesame", "CHR_PROTOCOL_GREATER");
addJoin("", "", "OpenSesame", "CHR_PASSWORD");
addJoin("", "", "opensesame", "");
$joinIndex = 0;

function joinServer()
{
   $GameConnection::testCurrentProtocol = $joinCurrent[$joinIndex];
   $GameConnection::testMinProtocol = $joinMinimum[$joinIndex];
   %connection = new GameConnection();
   %connection.setJoinPassword($joinPassword[$joinIndex]);
   %connection.setConnectArgs("Alice", "red");
   %connection.connect("127.0.0.1:" @ $serverPort);
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   checkExact(%reason, $joinReason[$joinIndex], "join " @ $joinIndex @ " is refused with its reason");
   if ($joinIndex + 1 < $joinCount)
   {
      $joinIndex++;
      joinServer();
   }
}

function GameConnection::onConnectionAccepted(%this)
{
   checkEqual($joinIndex, $joinCount - 1, "only the last join, of this protocol with the password, is taken");
   check(%this.getServerConnection() == %this, "the accepted connection is the server connection");
   $server = %this;
   // A tagged string with a line break of its own: the server's log must not show it as a
   // line of the server's.
   commandToServer('Say', 'hello\r\nforged: the server is shutting down');
   commandToServer('Ping', 41);
}

function clientCmdPong(%value, %ghostIndex, %dataGhostIndex, %serverCrc)
{
   $ghostIndex = %ghostIndex;
   $dataGhostIndex = %dataGhostIndex;
   $serverCrc = %serverCrc;
   checkEqual(%value, 42, "the server answers the command");
   waitForGhosts(0);
}

// The ghost-always objects are announced before they come.
function onGhostAlwaysStarted(%count)
{
   checkEqual(%count, 2, "two ghost-always objects are announced");
}

function onGhostAlwaysObjectReceived()
{
}

// Every chunk of the data file but the last is reported with the bytes received so far; the
// sizes of the chunks are the steps between them.
$chunkSizes = "";
$bytesReported = 0;
function onFileChunkReceived(%path, %received, %size)
{
   checkExact(%path SPC %size, $dataFile SPC 130, "a chunk names the file and its size");
   $chunkSizes = trim($chunkSizes SPC (%received - $bytesReported));
   $bytesReported = %received;
}

function waitForGhosts(%tries)
{
   %connection = $server;
   if (%connection.getGhostsActive() < 2 && %tries < 50)
   {
      schedule(100, 0, waitForGhosts, %tries + 1);
      return;
   }
   checkEqual(%connection.getGhostsActive(), 2, "the server's objects arrive as ghosts");
   %ghost = %connection.resolveGhostID($ghostIndex);
   checkEqual(%ghost.getClassName(), "SimpleNetObject", "of the server object's class");

   %dataGhost = %connection.resolveGhostID($dataGhostIndex);
   checkEqual(%dataGhost.getClassName(), "DataFileObject", "the data file's object arrives");
   checkExact(%dataGhost.getDataFile(), $dataFile, "and names the data file");
   check(isFile($dataFile), "the client now has the data file");
   checkEqual(fileSize($dataFile), 130, "all of its bytes");
   checkEqual(getFileCRC($dataFile), $serverCrc, "the same bytes as the server's");
   checkExact(trim($chunkSizes SPC (fileSize($dataFile) - $bytesReported)), "63 63 4",
              "the file came in chunks of 63, 63 and 4 bytes");
   commandToServer('KickMe');
}

function GameConnection::onConnectionDropped(%this, %reason)
{
   checkExact(%reason, "Kicked by the test", "the kick's reason reaches the client");
   finishChecks();
}

function giveUp()
{
   check(false, "the exchange finished within the time");
   finishChecks();
}
schedule(25000, 0, giveUp);
joinServer();
