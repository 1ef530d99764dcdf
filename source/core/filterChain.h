// Taking apart a chain of filter streams: every filter is detached from the stream under it
// and deleted, outermost first, and the innermost stream is handed back untouched.
#pragma once

class Stream;

// The innermost stream of the chain (the stream itself when it is no filter).
Stream* releaseFilterChain(Stream* stream);
