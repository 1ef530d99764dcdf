// String building and reading: sentences built by joining, edited with strreplace, cut with
// getSubStr and counted with getWord and getWordCount, 3,000 times.
%start = getRealTime();
%check = 0;
for (%i = 0; %i < 3000; %i++)
{
   %line = "the quick fox " @ %i @ " jumps over the lazy dog " @ (%i % 13);
   %line = strreplace(%line, "the", "a");
   %line = strreplace(%line, "fox", "brown fox");
   %count = getWordCount(%line);
   %check += %count;
   for (%w = 0; %w < %count; %w++)
      %check += strlen(getWord(%line, %w));
   %check += strlen(getSubStr(%line, 2, 9)) + strlen(getSubStr(%line, %i % 20, 5));
   %check = %check % 1000003;
}
echo("textops " @ (getRealTime() - %start) @ " " @ %check);
quit();
