%a = "Hello World";
%b = strupr(%a) @ "|" @ strlen(%a) @ "|" @ getWord(%a, 1);
%c = strreplace(%a, "o", "0") NL getSubStr(%a, 3, 4) TAB strpos(%a, "W");
%d = "\x41\t\c1" @ collapseEscape("\\n") @ getField("a\tb", 1);
switch$ (%a) { case "x": %e = 1; case "Hello World": %e = 2; }
echo(%b SPC %c SPC %d SPC %e SPC stricmp("a", "A"));
