// The 2D engine's utility and vector script functions as scripts call them: bit masks, minimum
// and maximum, the version, vector arithmetic on "x y" texts, angles, rectangles, their warnings
// for short vectors, and the default scene graph refusing what is no scene graph.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

// ---- Bits --------------------------------------------------------------------------------------
checkExact(bit(0), "1", "bit 0");
checkExact(bit(31), "2147483648", "bit 31 is written unsigned");
checkExact(bit(33), "2", "bit numbers wrap at 32");
checkExact(bitInverse(0), "4294967294", "bitInverse");
checkExact(bits("0 1 4"), "19", "bits of a list");
checkExact(bits("  3\t5 "), "40", "bits of a list with tabs and extra blanks");
checkExact(bits(""), "0", "bits of an empty list");
checkPrints("bits(\"\");", "bits() - Invalid number of parameters!", "bits warns of an empty list");
checkEqual(addBitToMask(4, 0), 5, "addBitToMask");
checkEqual(removeBitFromMask(5, 2), 1, "removeBitFromMask");
checkEqual(addBitToMask(0, 32), 1, "addBitToMask wraps the bit number");

// ---- Numbers and version ------------------------------------------------------------------------
checkEqual(h2dGetMin(3, -2.5), -2.5, "h2dGetMin");
checkEqual(h2dGetMax(3, -2.5), 3, "h2dGetMax");
checkExact(getH2DVersion(), "v1.7.5", "the engine version");
check(getH2DMaxTextureSize() >= 0, "the texture limit without a GL context is no error");

// ---- Vectors -------------------------------------------------------------------------------------
checkExact(h2dVectorAdd("1 2", "3 4"), "4.000000 6.000000", "h2dVectorAdd");
checkExact(h2dVectorSub("1 2", "3 5"), "-2.000000 -3.000000", "h2dVectorSub");
checkExact(h2dVectorMult("2 3", "4 -1"), "8.000000 -3.000000", "h2dVectorMult");
checkExact(h2dVectorScale("2 -3", 2), "4.000000 -6.000000", "h2dVectorScale");
checkExact(h2dVectorNormalise("0 -5"), "0.000000 -1.000000", "h2dVectorNormalise");
checkExact(h2dVectorNormalise("0 0"), "0.000000 0.000000", "a zero vector stays zero");
checkEqual(h2dVectorDot("1 2", "3 4"), 11, "h2dVectorDot");
check(h2dVectorCompare("1 1", "1.00005 1"), "h2dVectorCompare within the default epsilon");
check(!h2dVectorCompare("1 1", "1.00005 1", 0.00001), "h2dVectorCompare with a given epsilon");
checkEqual(h2dVectorDistance("1 1", "4 5"), 5, "h2dVectorDistance");
checkEqual(h2dVectorLength("3\t4"), 5, "h2dVectorLength reads tab-separated elements");
checkEqual(h2dAngleBetween("1 0", "0 3"), 90, "h2dAngleBetween");
checkEqual(h2dAngleBetween("2 2", "1 1"), 0, "h2dAngleBetween of one direction");
checkEqual(h2dAngleBetween("1 0", "-3 0"), 180, "h2dAngleBetween of opposite directions");
checkEqual(h2dAngleBetween("0 0", "1 1"), 90, "h2dAngleBetween of a zero vector");
checkEqual(h2dAngleToPoint("0 0", "0 -10"), 0, "up is 0");
checkEqual(h2dAngleToPoint("0 0", "10 0"), 90, "right is 90");
checkEqual(h2dAngleToPoint("0 0", "-10 0"), -90, "left is -90");
checkEqual(h2dAngleToPoint("0 0", "0 10"), 180, "down is 180");
checkExact(h2dRectNormalise("5 1", "2 8"), "2.000000 1.000000 5.000000 8.000000", "h2dRectNormalise");

// Results longer than a short buffer come back whole.
checkExact(h2dVectorAdd("1e30 -1e30", "0 0"),
           "1000000015047466219876688855040.000000 -1000000015047466219876688855040.000000",
           "large results are not cut");

// A vector of fewer than two elements is refused with the function's own warning.
checkExact(h2dVectorAdd("1", "3 4"), "", "h2dVectorAdd of a short vector");
checkPrints("h2dVectorAdd(\"1\", \"3 4\");", "h2dVectorAdd() - Invalid number of parameters!", "h2dVectorAdd warns");
checkPrints("h2dVectorSub(\"1 2\", \"\");", "h2dVectorSub() - Invalid number of parameters!", "h2dVectorSub warns");
checkPrints("h2dVectorLength(\"7\");", "h2dVectorLength() - Invalid number of parameters!", "h2dVectorLength warns");
checkEqual(h2dVectorLength("7"), 0, "h2dVectorLength of a short vector");
checkPrints("h2dRectNormalise(\"1\", \"1 2\");", "h2dRectNormalise() - Invalid number of parameters!",
            "h2dRectNormalise warns");

// ---- The default scene graph ------------------------------------------------------------------
new ScriptObject(NotAGraph);
checkPrints("h2dBeginScene(NotAGraph);",
            "h2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NotAGraph'.",
            "h2dBeginScene refuses an object that is no scene graph");
checkPrints("h2dBeginScene(NoSuchObject);",
            "h2dBeginScene() - Couldn't find/Invalid Scene-Graph Object 'NoSuchObject'.",
            "h2dBeginScene refuses a name that finds nothing");
h2dEndScene();
h2dAssert(false, "h2dAssert does nothing");
h2dAssertISV(true, "a true condition asserts nothing");

finishChecks();
