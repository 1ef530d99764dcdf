// Shape constructor datablocks as scripts declare them: sequence files (an old one among them)
// join the shared shape once, a missing file fails the preload without stopping the rest, and a
// file the shape cannot take fails it at once.
//! data: ts/chain.dts ts/chain21.dts ts/oldChain.dts ts/swing.dsq ts/kick.dsq ts/stray.dsq
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

// Declares a constructor; returns what the declaration printed.
function declare(%name, %shape, %sequence0, %sequence1)
{
   return printedBy("datablock TSShapeConstructor(" @ %name @ ") { baseShape = \"" @ %shape @
                    "\"; sequence0 = \"" @ %sequence0 @ "\"; sequence1 = \"" @ %sequence1 @ "\"; };");
}

// ---- Two sequence files, the first renamed -------------------------------------------------------
%printed = declare("ChainShape", "chain.dts", "swing.dsq  sway", "kick.dsq");
check(isObject(ChainShape), "both files are imported; printed: " @ %printed);
checkEqual(ChainShape.getClassName(), "TSShapeConstructor", "the datablock's class");
checkExact(ChainShape.sequence0, "swing.dsq  sway", "the field keeps the name after the file");

// The shape is shared: a second constructor over it imports nothing, so even a file that does
// not exist is never looked for.
%printed = declare("ChainAgain", "chain.dts", "missing.dsq", "");
check(isObject(ChainAgain), "the shape's sequences were made once already; printed: " @ %printed);

// ---- A missing file ------------------------------------------------------------------------------
%printed = declare("OldChainShape", "oldChain.dts", "missing.dsq", "kick.dsq");
check(!isObject(OldChainShape), "a missing file fails the preload");
check(strstr(%printed, "Missing sequence missing.dsq for oldChain.dts") != -1,
      "the missing file is named: " @ %printed);
check(strstr(%printed, "Load sequence") == -1, "the following file still imports: " @ %printed);

// Nothing stayed in the shape from the failed preload: the old shape takes both files once.
%printed = declare("OldChainComplete", "oldChain.dts", "kick.dsq", "swing.dsq sway");
check(isObject(OldChainComplete), "the old-version shape takes both files; printed: " @ %printed);

// ---- A file over a node the shape does not have ---------------------------------------------------
%printed = declare("StrayShape", "chain21.dts", "stray.dsq", "kick.dsq");
check(!isObject(StrayShape), "a file the shape cannot take fails the preload");
check(strstr(%printed, "Sequence import failed:  sequence node \"hand\" not found in base shape.") != -1,
      "the import names the node: " @ %printed);
check(strstr(%printed, "Load sequence stray.dsq failed for chain21.dts") != -1,
      "the preload names the file: " @ %printed);
// The shape was left as it was: once the file is left out its sequences are made.
%printed = declare("StrayLeftOut", "chain21.dts", "kick.dsq", "");
check(isObject(StrayLeftOut), "the shape takes the other file; printed: " @ %printed);

finishChecks();
