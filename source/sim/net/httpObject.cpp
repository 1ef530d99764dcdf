// HTTPObject: the request it sends once connected and the parsing of the response into body
// lines.
#include "sim/net/httpObject.h"

#include <cstring>
#include <string>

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

bool isBlank(char c)
{
   return c == ' ' || c == '\t';
}

// A header line's name and value: the name before the first colon (its letter case kept), the
// value after it without the white space around it; false for a line without a colon.
bool splitHeader(const char* line, std::string& name, std::string& value)
{
   const char* colon = strFindChar(line, ':');
   if (!colon)
      return false;
   const char* nameEnd = colon;
   while (nameEnd > line && isBlank(nameEnd[-1]))
      nameEnd--;
   name.assign(line, nameEnd);
   const char* start = colon + 1;
   while (isBlank(*start))
      start++;
   const char* end = start + strLength(start);
   while (end > start && isBlank(end[-1]))
      end--;
   value.assign(start, end);
   return true;
}

// Whether the last coding of a Transfer-Encoding list is "chunked" (the codings before it were
// applied first, and chunked must come last when it is there).
bool endsInChunked(const std::string& codings)
{
   const size_t comma = codings.rfind(',');
   size_t start = comma == std::string::npos ? 0 : comma + 1;
   while (start < codings.size() && isBlank(codings[start]))
      start++;
   return strCompareNoCase(codings.c_str() + start, "chunked") == 0;
}

// A Content-Length value: decimal digits only, within 32 bits.
bool parseLength(const std::string& text, U32& length)
{
   U64 value = 0;
   for (char c : text)
   {
      if (c < '0' || c > '9')
         return false;
      value = value * 10 + U64(c - '0');
      if (value > 0xFFFFFFFFull)
         return false;
   }
   length = U32(value);
   return !text.empty();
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

void HTTPObject::hostHeader(char* buffer, U32 size, const char* address)
{
   // The address after an "ip:" kind prefix, with its port unless that is HTTP's own, 80: a
   // server reached on another port expects to see it (virtual hosts, redirects).
   const char* start = strCompareNNoCase(address, "ip:", 3) == 0 ? address + 3 : address;
   strCopyN(buffer, start, size - 1);
   buffer[size - 1] = 0;
   if (char* colon = strFindChar(buffer, ':'); colon && std::strcmp(colon + 1, "80") == 0)
      *colon = 0;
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

   char host[RequestBufferSize];
   hostHeader(host, sizeof(host), mHost);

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
   mHasLength = false;
   mHeadLine.clear();
}

void HTTPObject::endReply()
{
   mParseState = Done;
   deliverPartialLine();
   // A server that keeps the connection open sends nothing more for this reply: the object
   // closes it and tells the script as when the server closes it, unless the script closed it
   // itself from the last line.
   if (getSocketTag() == InvalidSocket)
      return;
   disconnect();
   onDisconnect();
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
   {
      // Header names are matched whatever their letter case, their values without the white
      // space around them; a chunked body ends by its last chunk, another by its length.
      std::string name, value;
      if (!*line)
      {
         mParseState = mChunkedEncoding ? ChunkSize : Body;
         mBodyLeft = mContentLength;
         if (!mChunkedEncoding && mHasLength && !mBodyLeft)
            endReply();
      }
      else if (!splitHeader(line, name, value))
         return true;
      else if (strCompareNoCase(name.c_str(), "transfer-encoding") == 0)
         mChunkedEncoding = endsInChunked(value);
      else if (strCompareNoCase(name.c_str(), "content-length") == 0)
         mHasLength = parseLength(value, mContentLength);
      return true;
   }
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
         endReply();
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
   if (!mChunkedEncoding && !mHasLength)
      return processLine(bytes, count);
   if (!mChunkedEncoding)
   {
      const U32 consumed = processLine(bytes, count < mBodyLeft ? count : mBodyLeft);
      mBodyLeft -= consumed;
      if (!mBodyLeft && mParseState == Body)
         endReply();
      return consumed;
   }

   const bool wholeChunk = count >= mChunkLeft;
   const U32 consumed = processLine(bytes, wholeChunk ? mChunkLeft : count);
   mChunkLeft -= consumed;
   // The chunk ends here; a line it left unfinished goes on in the next chunk.
   if (!mChunkLeft)
      mParseState = ChunkSize;
   return consumed;
}
