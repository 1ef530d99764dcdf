// Ghosting from script: the sample ghosted object joins the ghost-always set, the ghost methods
// of a connection that ghosts nothing, and the errors for objects and connections not found.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

%object = new SimpleNetObject();
check(isObject(%object), "a sample ghosted object is made");
check(GhostAlwaysSet.isMember(%object), "it is scope-always, so it joins GhostAlwaysSet");
check(%object.getGhostID() == -1, "an object that is not a ghost has no ghost index");
%object.setMessage("changed");
%object.setScopeAlways();
check(GhostAlwaysSet.getCount() == 1, "setting scope-always again adds it once: " @ GhostAlwaysSet.getCount());

%connection = new NetConnection();
check(%connection.resolveGhostID(0) == 0, "no ghost without receiving structures");
check(%connection.resolveObjectFromGhostIndex(0) == 0, "no sent ghost without sending structures");
check(%connection.getGhostsActive() == 0, "no ghosts are active");
check(%connection.getGhostID(%object) == -1, "the object's own index without sending structures");

checkPrints("$r = " @ %connection @ ".getGhostID(nothingByThatName);",
   "NetConnection::serverToGhostID - could not find specified object", "an unknown object");
check($r == -1, "an unknown object has index -1");
checkPrints(%object @ ".scopeToClient(noSuchClient);",
   "NetObject::scopeToClient: Couldn't find connection noSuchClient", "scoping to an unknown client");
checkPrints(%object @ ".clearScopeToClient(noSuchClient);",
   "NetObject::clearScopeToClient: Couldn't find connection noSuchClient", "unscoping from an unknown client");

%object.delete();
check(GhostAlwaysSet.getCount() == 0, "a deleted object leaves GhostAlwaysSet");
%connection.delete();

finishChecks();
