// Pieces shared by the tests of the TCP and HTTP objects: a TCP peer on 127.0.0.1 in a thread
// of its own, which accepts one connection, reads a request head when asked to, sends its
// answer as fast as the connection takes it and closes (timeouts end it by itself when the
// engine stops reading or never connects); and a count of a text's occurrences.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/types.h"

// How many times part occurs in text.
inline size_t countOf(const std::string& text, const std::string& part)
{
   size_t count = 0;
   for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      count++;
   return count;
}

class LoopbackTcpPeer
{
public:
   enum class Request
   {
      None,     // answers at once
      ReadHead, // reads up to the blank line that ends a request head first
   };

   LoopbackTcpPeer(Request request, std::string answer) : mRequest(request), mAnswer(std::move(answer))
   {
      mListener = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      ::listen(mListener, 1);
      socklen_t length = sizeof(address);
      ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
      mThread = std::thread([this] { serve(); });
   }
   ~LoopbackTcpPeer()
   {
      ::shutdown(mListener, SHUT_RDWR);
      mThread.join();
      ::close(mListener);
   }
   LoopbackTcpPeer(const LoopbackTcpPeer&) = delete;
   LoopbackTcpPeer& operator=(const LoopbackTcpPeer&) = delete;

   U16 port() const { return mPort; }

private:
   void serve()
   {
      const timeval timeout = {10, 0};
      ::setsockopt(mListener, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      const int peer = ::accept(mListener, nullptr, nullptr);
      if (peer >= 0)
      {
         ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
         ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
         if (mRequest == Request::None || readHead(peer))
            sendAnswer(peer);
         ::close(peer);
      }
   }
   static bool readHead(int peer)
   {
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos)
      {
         const ssize_t got = ::recv(peer, buffer, sizeof(buffer), 0);
         if (got <= 0)
            return false;
         head.append(buffer, size_t(got));
      }
      return true;
   }
   void sendAnswer(int peer)
   {
      constexpr size_t Piece = 64 * 1024;
      for (size_t at = 0; at < mAnswer.size();)
      {
         const size_t count = mAnswer.size() - at < Piece ? mAnswer.size() - at : Piece;
         const ssize_t put = ::send(peer, mAnswer.data() + at, count, MSG_NOSIGNAL);
         if (put <= 0)
            return;
         at += size_t(put);
      }
   }

   Request mRequest;
   std::string mAnswer;
   int mListener = -1;
   U16 mPort = 0;
   std::thread mThread;
};
