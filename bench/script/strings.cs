// String building by concatenation, then reading it back word by word.
%start = getRealTime();
%text = "";
for (%i = 0; %i < 20000; %i++)
   %text = %text @ %i @ " ";
%sum = 0;
for (%i = 0; %i < 20000; %i += 97)
   %sum += getWord(%text, %i);
echo("strings " @ (getRealTime() - %start) @ " " @ (%sum | 0));
quit();
