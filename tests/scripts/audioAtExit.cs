// A script that opens the sound driver and quits without closing it: the program closes it on
// its way out, so OpenAL finds no device left open when it is unloaded.
//! reject-stderr: device not closed
exec("lib/checks.cs");

check(OpenALInitDriver(), "the sound driver opens (on OpenAL's null output)");
finishChecks();
