// The ban list, TCP objects and the server list from script: bans exported and executed back,
// a TCP object's group and namespace, and the server list's functions with nothing queried.
exec("lib/checks.cs");

// ---- Bans ---------------------------------------------------------------------------------------
BanList::add(1001, "IP:127.0.0.1:28000", -1);
BanList::add(1002, "IP:127.0.0.2:28000", 600);
BanList::addAbsolute(1003, "IP:127.0.0.3:28000", 1);
check(BanList::isBanned(1001, ""), "a permanent ban holds");
check(BanList::isBanned(1002, ""), "a timed ban holds before its end");
check(!BanList::isBanned(1003, ""), "a ban whose time has passed is not added");
check(BanList::isBanned(77, "IP:127.0.0.1:31000"), "a ban holds for its address on any port");

BanList::export("bans.cs");
BanList::removeBan(1001, "");
BanList::removeBan(1002, "");
check(!BanList::isBanned(1001, "") && !BanList::isBanned(1002, ""), "removed bans no longer hold");
exec("bans.cs");
check(BanList::isBanned(1001, "") && BanList::isBanned(1002, ""), "executing the exported file brings the bans back");

// ---- TCP objects ------------------------------------------------------------------------------
function Chatter::onLine(%this, %line)
{
   $Chatter::line = %line;
}
%tcp = new TCPObject(Chatter);
check(isObject(%tcp) && %tcp.getGroup() == TCPGroup.getId(), "a TCP object joins TCPGroup");
check(%tcp.isMethod("onLine"), "its name's namespace carries its callbacks");
%tcp.disconnect();
%tcp.delete();
check(!isObject(Chatter), "a TCP object deletes");
check(!isObject(new TCPObject(TooMany, 1, 2)), "more than one creation argument fails");
%http = new HTTPObject();
check(%http.isMethod("get") && %http.isMethod("post") && %http.isMethod("send"), "an HTTP object has the TCP methods and its own");
%http.delete();

// ---- The server list ----------------------------------------------------------------------------
check(getServerCount() == 0, "no query, no servers");
$ServerInfo::Name = "unchanged";
check(!setServerInfo(0), "an index equal to the count is refused");
checkEqual($ServerInfo::Name, "unchanged", "and the variables stay");

finishChecks();
