// The client of the two-program test: a wrong join password is refused, the right one with
// connect arguments is accepted; a command goes to the server and back, the server's object
// arrives as a ghost, and the client asks to be kicked and is told why.
exec("lib/checks.cs");

check(setNetPort(29951), "the client's port opens");

function connectWith(%password)
{
   %connection = new GameConnection();
   %connection.setJoinPassword(%password);
   %connection.setConnectArgs("Alice", "red");
   %connection.connect("127.0.0.1:29950");
}

function GameConnection::onConnectRequestRejected(%this, %reason)
{
   checkExact(%reason, "CHR_PASSWORD", "a wrong password is refused with its reason");
   connectWith("opensesame");
}

function GameConnection::onConnectionAccepted(%this)
{
   check(%this.getServerConnection() == %this, "the accepted connection is the server connection");
   $server = %this;
   commandToServer('Ping', 41);
}

function clientCmdPong(%value, %ghostIndex)
{
   $ghostIndex = %ghostIndex;
   checkEqual(%value, 42, "the server answers the command");
   waitForGhost(0);
}

// The ghost-always objects are announced before they come.
function onGhostAlwaysStarted(%count)
{
   checkEqual(%count, 1, "one ghost-always object is announced");
}

function onGhostAlwaysObjectReceived()
{
}

function waitForGhost(%tries)
{
   %connection = $server;
   if (%connection.getGhostsActive() < 1 && %tries < 50)
   {
      schedule(100, 0, waitForGhost, %tries + 1);
      return;
   }
   checkEqual(%connection.getGhostsActive(), 1, "the server's object arrives as a ghost");
   %ghost = %connection.resolveGhostID($ghostIndex);
   checkEqual(%ghost.getClassName(), "SimpleNetObject", "of the server object's class");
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
connectWith("not the password");
