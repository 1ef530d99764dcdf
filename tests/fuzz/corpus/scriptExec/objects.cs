%o = new ScriptObject(Thing) { value = 4; tag = "x"; };
function Thing::twice(%this) { return %this.value * 2; }
%o.extra[1] = "e";
$t = %o.twice() @ %o.tag @ %o.extra[1] @ %o.getId();
%g = new SimSet();
%g.add(%o);
$n = %g.getCount();
%o.delete();
%g.delete();
echo($t, $n);
