// File transfer over a connection pair: which paths may travel, a file arriving in chunks and
// saved, the server refusing what it must not send, and a client refusing bad announcements.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "platform/platformString.h"
#include "sim/net/connectionPair.h"
#include "sim/net/fileTransferEvents.h"
#include "sim/net/netFileTransfer.h"
#include "support/consoleCapture.h"
#include "support/tempFolder.h"

namespace
{
const NetHarness::LossyChannel::Settings Clean = {};

std::vector<std::string> gChunkNotices;

void recordChunkNotice(SimObject*, S32, const char** argv)
{
   gChunkNotices.push_back(std::string(argv[1]) + " " + argv[2] + "/" + argv[3]);
}

// A wired pair whose programs run in a temporary folder holding the game's folder "game",
// which is both searched for files and writable.
class FileTransferTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ResourceManager::create();
      previous = std::filesystem::current_path();
      std::filesystem::current_path(folder.path());
      std::filesystem::create_directories("game");
      gResourceManager->setWritablePaths("game");
      pair.client->setGhostFrom(true);
      pair.server->setGhostTo(true);
      gChunkNotices.clear();
      Con::addCommand(nullptr, "onFileChunkReceived", recordChunkNotice, "(path, received, size)", 4, 4);
      Con::setBoolVariable("$NetConnection::neverUploadFiles", false);
      Con::setBoolVariable("$NetConnection::neverDownloadFiles", false);
   }
   void TearDown() override
   {
      std::filesystem::current_path(previous);
      ResourceManager::destroy();
   }

   // Puts a file in the game's folder and lets the resource manager find it.
   void serveFile(const std::string& name, const std::string& bytes)
   {
      folder.writeFile("game/" + name, bytes);
      gResourceManager->addPath("game");
   }
   // Hands the client a list of paths to fetch, as a ghost-always object would.
   void ask(std::vector<std::string> paths)
   {
      Vector<char*> files;
      for (const std::string& path : paths)
         files.push_back(strDuplicate(path.c_str(), __FILE__, __LINE__));
      pair.client->NetConnection::startFileDownloads(files);
   }

   WiredPair pair{7, Clean};
   TempFolder folder;
   std::filesystem::path previous;
};
} // namespace

TEST(FileTransferPaths, OnlyRelativeDataFilesMayTravel)
{
   struct Case
   {
      const char* path;
      bool allowed;
   };
   const Case cases[] = {
      {"game/data/images/hero.png", true},  {"game/data/sound/Boom.WAV", true},
      {"game/data/level.chunk", true},      {"game/main.cs", false},
      {"game/prefs.cs", false},             {"game/main.cs.dso", false},
      {"game/data/../../etc/passwd.png", false}, {"/etc/hero.png", false},
      {"C:/game/hero.png", false},          {"game\\data\\hero.png", false},
      {"game/data/noextension", false},     {"game/data.png/readme", false},
      {"", false},                          {nullptr, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(NetFileTransfer::isTransferablePath(c.path), c.allowed) << (c.path ? c.path : "(null)");
   EXPECT_FALSE(NetFileTransfer::isTransferablePath(("game/" + std::string(260, 'a') + ".png").c_str()));
}

TEST_F(FileTransferTest, A130ByteFileArrivesInChunksOf63And63And4AndIsSaved)
{
   std::string bytes;
   for (U32 i = 0; i < 130; i++)
      bytes += char(i * 7 + 3);
   // The client asks while the file is missing; the server has it by the time the request
   // arrives (both ends share this program's resource manager).
   startConsoleCapture();
   ask({"game/data/hero.png"});
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 1u);
   serveFile("data/hero.png", bytes);
   pair.settle();
   const std::string console = takeConsoleCapture();

   EXPECT_EQ(gChunkNotices, (std::vector<std::string>{"game/data/hero.png 63/130", "game/data/hero.png 126/130"}));
   EXPECT_NE(console.find("Sending request for file game/data/hero.png"), std::string::npos) << console;
   EXPECT_NE(console.find("Sending file 'game/data/hero.png'."), std::string::npos) << console;
   EXPECT_NE(console.find("Saving file game/data/hero.png."), std::string::npos) << console;
   EXPECT_EQ(TempFolder::readFile(folder / "game/data/hero.png"), bytes);
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 0u);
   EXPECT_TRUE(pair.client->errors.empty());
   const std::vector<U32> sizeMessage = {NetFileTransfer::FileSizeMessage, 130, 0};
   EXPECT_EQ(pair.client->messages, std::vector<std::vector<U32>>{sizeMessage});
}

TEST_F(FileTransferTest, AnEmptyFileIsSavedOnItsSizeAlone)
{
   startConsoleCapture();
   ask({"game/data/empty.png"});
   serveFile("data/empty.png", "");
   pair.settle();
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("Saving file game/data/empty.png."), std::string::npos) << console;
   EXPECT_TRUE(gChunkNotices.empty());
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 0u);
   EXPECT_TRUE(pair.client->errors.empty());
   EXPECT_EQ(TempFolder::readFile(folder / "game/data/empty.png"), "");
}

TEST_F(FileTransferTest, TheServerSendsNoScriptsAndNothingOutsideItsTree)
{
   serveFile("main.cs", "echo(\"secret\");");
   startConsoleCapture();
   pair.client->postNetEvent(new FileDownloadRequestEvent(
      [] {
         Vector<char*> paths;
         static char script[] = "game/main.cs";
         static char outside[] = "../outside.png";
         paths.push_back(script);
         paths.push_back(outside);
         return paths;
      }()));
   pair.settle();
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("No such file 'game/main.cs'."), std::string::npos) << console;
   EXPECT_NE(console.find("No such file '../outside.png'."), std::string::npos) << console;
   EXPECT_EQ(console.find("Sending file"), std::string::npos) << console;
   // Each refused path gets an empty chunk; the client, which asked for nothing itself, takes
   // them as an error.
   EXPECT_FALSE(pair.client->errors.empty());
}

TEST_F(FileTransferTest, ARequestCarriesAtMost31Paths)
{
   std::vector<std::string> paths;
   for (U32 i = 0; i < 40; i++)
      paths.push_back("game/data/missing" + std::to_string(i) + ".png");
   startConsoleCapture();
   ask(paths);
   const std::string console = takeConsoleCapture();
   EXPECT_NE(console.find("missing30.png"), std::string::npos);
   EXPECT_EQ(console.find("missing31.png"), std::string::npos);
   // The server has none of them: each is dropped, and the client asks again for the rest.
   pair.settle();
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 0u);
   EXPECT_TRUE(pair.client->errors.empty());
}

TEST_F(FileTransferTest, NeitherSideMovesFilesWhenTheirSettingSaysNever)
{
   // A server that never uploads answers every path as missing, once: the client drops them
   // and stops asking.
   Con::setBoolVariable("$NetConnection::neverUploadFiles", true);
   ask({"game/data/gone.png", "game/data/gone2.png"});
   pair.settle();
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 0u);
   ASSERT_EQ(pair.client->messages.size(), 1u) << "one answer to the one request";
   EXPECT_EQ(pair.client->messages[0][0], U32(NetFileTransfer::NoFileMessage));
   EXPECT_TRUE(pair.client->errors.empty());

   // A client that never downloads asks for nothing.
   Con::setBoolVariable("$NetConnection::neverUploadFiles", false);
   Con::setBoolVariable("$NetConnection::neverDownloadFiles", true);
   pair.client->messages.clear();
   ask({"game/data/gone.png"});
   pair.settle();
   EXPECT_EQ(pair.client->getFileTransfer().getMissingFileCount(), 0u);
   EXPECT_TRUE(pair.client->messages.empty());
}

TEST_F(FileTransferTest, TheClientRefusesOversizedOrUnaskedFiles)
{
   struct Case
   {
      const char* what;
      bool asked;
      U32 announcedSize;
   };
   const Case cases[] = {
      {"a size nobody asked for", false, 10},
      {"a size above the cap", true, NetFileTransfer::MaxFileSize + 1},
   };
   for (const Case& c : cases)
   {
      pair.client->errors.clear();
      if (c.asked)
         ask({"game/data/big.png"});
      NetConnection::clearPacketError();
      pair.client->getFileTransfer().fileSizeReceived(c.announcedSize);
      EXPECT_STREQ(NetConnection::getPacketError(), "Invalid file chunk from server.") << c.what;
      NetConnection::clearPacketError();
      const U8 data[4] = {1, 2, 3, 4};
      pair.client->getFileTransfer().chunkReceived(data, 4);
      EXPECT_STREQ(NetConnection::getPacketError(), "Invalid file chunk from server.") << c.what;
      NetConnection::clearPacketError();
   }
}
