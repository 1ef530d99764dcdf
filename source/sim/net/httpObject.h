// HTTPObject: a TCPObject that, once connected, sends one HTTP/1.1 request and parses the
// response: it skips the status line and the headers and hands the body to "onLine" line by
// line, joining lines that run across the chunks of a chunked body. A body ends when the
// server closes the connection, or, for a body of a known length or a chunked one, when its
// end is reached. The status line, the
// headers and the chunk sizes are cut from their own partial line, so that a body line (or a
// dropped overlong one) goes on untouched across the chunk-size lines between its pieces.
#pragma once

#include "sim/net/tcpObject.h"

// The value of a digit character: '0'-'9' give 0-9, letters give 10-35 either case, anything
// else -1 (colour values in marked-up text use it too).
S32 hexDigitValue(char c);
// '0'-'9', 'A'-'F' for 0 to 15.
char hexDigit(U32 value);

class HTTPObject : public TCPObject
{
public:
   DECLARE_CONSOLE_CLASS(HTTPObject, TCPObject);

   enum ParseState : U32
   {
      StatusLine = 0,
      Headers = 1,
      ChunkSize = 2,
      Body = 3,
      Done = 4,
   };

   // Room for the encoded request target and for the request head.
   static constexpr U32 RequestBufferSize = 8192;

   HTTPObject() = default;
   ~HTTPObject() override;

   U32 onReceive(const U8* bytes, U32 count) override;
   bool onLine(const char* line) override;
   // Sends the request.
   void onConnected() override;
   void onConnectFailed() override;
   void onDisconnect() override;
   // TCPObject's line processing, used for body bytes.
   virtual U32 processLine(const U8* bytes, U32 count);

   // Stores the request and connects; a post text makes it a POST with that body.
   void request(const char* address, const char* path, const char* query, const char* post);

   ParseState getParseState() const { return mParseState; }
   bool isChunked() const { return mChunkedEncoding; }

   // The request target percent-encoded into buffer (size bytes with the terminator); stops
   // when fewer than 3 places remain.
   static void encodeTarget(char* buffer, U32 size, const char* target);
   // The Host header's value for a request to the address (size bytes with the terminator).
   static void hostHeader(char* buffer, U32 size, const char* address);

private:
   void freeRequest();
   // The reply is whole (its length or its last chunk reached): the last partial line goes to
   // the script, then the connection closes as if the server had closed it.
   void endReply();
   // A chunk-size line: its leading hexadecimal digits; false when they overflow 32 bits.
   static bool parseChunkSize(const char* line, U32* size);

   ParseState mParseState = StatusLine;
   bool mChunkedEncoding = false;
   U32 mChunkLeft = 0;
   // A Content-Length header's value, and the bytes of a body of that length still to come.
   bool mHasLength = false;
   U32 mContentLength = 0;
   U32 mBodyLeft = 0;
   char* mHost = nullptr;
   char* mPath = nullptr;
   char* mQuery = nullptr;
   char* mPost = nullptr;
   // The unfinished status line, header or chunk size.
   PartialLine mHeadLine;
};
