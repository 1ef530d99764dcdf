%s = "";
for (%i = 0; %i < 8; %i++)
   %s = %s @ %i;
%j = 5;
while (%j > 0) { %j--; if (%j == 2) break; }
switch (%j) { case 2: %k = "two"; case 3: %k = "three"; default: %k = "?"; }
echo(%s SPC %j SPC %k);
