// Chunk files as scripts use them: a saved tree of every chunk kind loads back, files of other
// format versions are refused, and chunks of a version too new load as UnknownChunk.
//! data: chunk/past.chunk chunk/future.chunk chunk/newer.chunk
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

new SimChunk(SavedRoot)
{
   new TextChunk() { textData = "Hello, Chunks"; };
   new SimChunk()
   {
      new TextChunk() { textData = "deep"; };
   };
};

check(saveChunkFile(SavedRoot, "tree.chunk"), "the tree is saved");
%output = printedBy("$root = loadChunkFile(\"tree.chunk\");");
check(isObject($root), "the saved file loads back; printed: " @ %output);
check($root != SavedRoot.getId(), "as a new tree");
checkEqual($root.getClassName(), "SimChunk", "the root's kind");
checkEqual($root.getCount(), 2, "the root's children");
checkEqual($root.getObject(0).getClassName(), "TextChunk", "a text chunk");
checkEqual($root.getObject(0).textData, "Hello, Chunks", "its text, letter case kept");
%inner = $root.getObject(1);
checkEqual(%inner.getClassName(), "SimChunk", "a nested chunk");
checkEqual(%inner.getCount(), 1, "with its child");
checkEqual(%inner.getObject(0).textData, "deep", "the nested text");

// A chunk of a newer version than its class reads is kept as an UnknownChunk, with a warning,
// and written back as it was read.
%output = printedBy("$newer = loadChunkFile(\"newer.chunk\");");
checkEqual($newer.getClassName(), "UnknownChunk", "the chunk of a newer version");
check(strstr(%output, "Treating as unknown chunk") >= 0, "it is reported: " @ %output);
check(saveChunkFile($newer, "again.chunk"), "the unknown chunk saves");
$again = loadChunkFile("again.chunk");
checkEqual($again.getClassName(), "UnknownChunk", "and loads back as unknown again");
checkEqual(getFileCRC("again.chunk"), getFileCRC("newer.chunk"), "byte for byte as it was read");

// Files of other format versions are refused.
%output = printedBy("$old = loadChunkFile(\"past.chunk\");");
checkEqual($old, 0, "a file of an older version is refused");
check(strstr(%output, "version from the past") >= 0, "with its error: " @ %output);
%output = printedBy("$new = loadChunkFile(\"future.chunk\");");
checkEqual($new, 0, "a file of a newer version is refused");
check(strstr(%output, "version from the future") >= 0, "with its error: " @ %output);

finishChecks();
