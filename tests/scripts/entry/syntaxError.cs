// An entry script with a syntax error on its last line: none of it may run, so the program
// neither prints the line below nor quits; it reports the error and ends with a failure.
echo("the entry script ran " @ "before its syntax error");
quit();
$x = ;
