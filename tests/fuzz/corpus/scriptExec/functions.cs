function add(%a, %b) { return %a + %b; }
function fact(%n) { if (%n <= 1) return 1; return %n * fact(%n - 1); }
$r = add(2, 3) @ " " @ fact(6);
function deep(%n) { return %n > 0 ? deep(%n - 1) + 1 : 0; }
$d = deep(40);
echo($r SPC $d);
