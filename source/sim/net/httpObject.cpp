// HTTPObject: the request it sends once connected and the parsing of the response into body
// lines.
#include "sim/net/httpObject.h"

#include "console/console.h"
#include "core/memory.h"
#include "platform/platformString.h"
#include "sim/net/peerText.h"

IMPLEMENT_CONSOLE_CLASS(HTTPObject);

S32 hexDigitValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'A' && c <= 'Z')
      return c - 'A' + 10;
   if (c >= 'a' && c <= 'z')
      return c - 'a' + 10;
   return -1;
}

char hexDigit(U32 value)
{
   return "0123456789ABCDEF"[value & 0xF];
}

namespace
{
char* copyText(const char* text)
{
   return text ? strDuplicate(text, __FILE__, __LINE__) : nullptr;
}

void freeText(char*& text)
{
   Memory::free(text);
   text = nullptr;
}

// Bytes of a request target that are sent as a percent sign and two hex digits.
bool mustEncode(U8 c)
{
   if (c < 32 || c >= 128)
      return true;
   return strFindChar(" \"#$%&'+-_~", char(c)) != nullptr;
}
} // namespace

HTTPObject::~HTTPObject()
{
   freeRequest();
}

void HTTPObject::freeRequest()
{
   freeText(mHost);
   freeText(mPath);
   freeText(mQuery);
   freeText(mPost);
}

void HTTPObject::request(const char* address, const char* path, const char* query, const char* post)
{
   freeRequest();
   mHost = copyText(address);
   mPath = copyText(path);
   mQuery = query && *query ? copyText(query) : nullptr;
   mPost = copyText(post);
   connect(address);
}

void HTTPObject::encodeTarget(char* buffer, U32 size, const char* target)
{
   U32 out = 0;
   for (const U8* in = reinterpret_cast<const U8*>(target); *in && size - out >= 4; in++)
   {
      if (mustEncode(*in))
      {
         buffer[out++] = '%';
         buffer[out++] = hexDigit(*in >> 4);
         buffer[out++] = hexDigit(*in);
      }
      else
         buffer[out++] = char(*in);
   }
   buffer[out] = 0;
}

void HTTPObject::onConnected()
{
   Parent::onConnected();
   // The callback may have dropped the request (a disconnect from script).
   if (!mPath || !mHost)
      return;

   char target[RequestBufferSize];
   if (mQuery)
      strFormat(target, sizeof(target), "%s?%s", mPath, mQuery);
   else
      strFormat(target, sizeof(target), "%s", mPath);
   char encoded[RequestBufferSize];
   encodeTarget(encoded, sizeof(encoded), target);

   // The host is the address up to its first colon, after an "ip:" kind prefix.
   const char* hostStart = strCompareNNoCase(mHost, "ip:", 3) == 0 ? mHost + 3 : mHost;
   char host[RequestBufferSize];
   strCopyN(host, hostStart, sizeof(host) - 1);
   host[sizeof(host) - 1] = 0;
   if (char* colon = strFindChar(host, ':'))
      *colon = 0;

   char head[RequestBufferSize];
   if (mPost)
      strFormat(head, sizeof(head),
                "POST %s HTTP/1.1\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                "Content-Length: %u\r\n\r\n",
                encoded, host, strLength(mPost));
   else
      strFormat(head, sizeof(head), "GET %s HTTP/1.1\r\nHost: %s\r\n\r\n", encoded, host);
   send(reinterpret_cast<const U8*>(head), strLength(head));
   if (mPost)
      send(reinterpret_cast<const U8*>(mPost), strLength(mPost));
   mParseState = StatusLine;
   mChunkedEncoding = false;
   mHeadLine.clear();
}

void HTTPObject::onConnectFailed()
{
   freeRequest();
   Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
   freeRequest();
   Parent::onDisconnect();
}

bool HTTPObject::parseChunkSize(const char* line, U32* size)
{
   U64 value = 0;
   for (const char* c = line; hexDigitValue(*c) >= 0 && hexDigitValue(*c) < 16; c++)
   {
      value = value * 16 + U64(hexDigitValue(*c));
      if (value > 0xFFFFFFFFull)
         return false;
   }
   *size = U32(value);
   return true;
}

bool HTTPObject::onLine(const char* line)
{
   switch (mParseState)
   {
   case StatusLine:
      mParseState = Headers;
      return true;
   case Headers:
      if (strCompareNoCase(line, "transfer-encoding: chunked") == 0)
         mChunkedEncoding = true;
      else if (!*line)
         mParseState = mChunkedEncoding ? ChunkSize : Body;
      return true;
   case ChunkSize:
   {
      if (!*line)
         return true;
      if (!parseChunkSize(line, &mChunkLeft))
      {
         Con::errorf("HTTPObject::onLine() - Chunk size '%s' is too large; the rest of the body is ignored.",
                     PeerText(line).get());
         discardPartialLine();
         mParseState = Done;
         return true;
      }
      if (mChunkLeft)
         mParseState = Body;
      else
      {
         mParseState = Done;
         deliverPartialLine();
      }
      return true;
   }
   default:
      return Parent::onLine(line);
   }
}

U32 HTTPObject::processLine(const U8* bytes, U32 count)
{
   return splitLine(bytes, count);
}

U32 HTTPObject::onReceive(const U8* bytes, U32 count)
{
   if (mParseState == Done)
      return count;
   if (mParseState != Body)
      return splitLine(mHeadLine, bytes, count);
   if (!mChunkedEncoding)
      return processLine(bytes, count);

   const bool wholeChunk = count >= mChunkLeft;
   const U32 consumed = processLine(bytes, wholeChunk ? mChunkLeft : count);
   mChunkLeft -= consumed;
   // The chunk ends here; a line it left unfinished goes on in the next chunk.
   if (!mChunkLeft)
      mParseState = ChunkSize;
   return consumed;
}
