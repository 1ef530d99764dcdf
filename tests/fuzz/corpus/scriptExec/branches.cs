function count(%n, %s) { if (%n <= 0) return %s; return count(%n - 1, %s @ %n); }
%s = count(8, "");
%j = 5;
%j--;
switch (%j) { case 2: %k = "two"; case 4: %k = "four"; default: %k = "?"; }
switch$ (%k) { case "four": %m = 4; default: %m = 0; }
echo(%s SPC %j SPC %k SPC %m);
