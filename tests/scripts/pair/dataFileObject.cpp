// DataFileObject: a test network object that names a data file. It is ghosted to every client
// before normal ghosting starts (scope-always), and its ghost registers only once the client's
// resource manager finds the file, so a client that lacks the file has its connection fetch it
// from the server. Linked only into the program the two-program network test runs.
#include <cstdio>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "sim/net/netObject.h"

class DataFileObject : public NetObject
{
public:
   DECLARE_CONSOLE_CLASS(DataFileObject, NetObject);

   static constexpr U32 FileBit = 1;
   static constexpr U32 PathSize = 256;

   DataFileObject() { setNetFlags(Ghostable | ScopeAlways); }

   void setDataFile(const char* path)
   {
      setMaskBits(FileBit);
      std::snprintf(mDataFile, sizeof(mDataFile), "%s", path);
   }
   const char* getDataFile() const { return mDataFile; }

   // A ghost whose file is not found fails to register; the look-up logs the file as missing
   // while the connection collects what to download.
   bool onAdd() override
   {
      if (isGhost() && (!gResourceManager || !gResourceManager->find(mDataFile)))
         return false;
      return Parent::onAdd();
   }

   U32 writeUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeString(mDataFile, PathSize - 1);
      return 0;
   }
   void readUpdate(NetConnection*, BitStream* stream) override { stream->readString(mDataFile); }

private:
   char mDataFile[PathSize] = {};
};

IMPLEMENT_NET_OBJECT_CLASS(DataFileObject);

ConsoleMethod(DataFileObject, setDataFile, void, 3, 3, "(string path) Names the data file the ghosts need.")
{
   object->setDataFile(argv[2]);
}

ConsoleMethod(DataFileObject, getDataFile, const char*, 2, 2, "() The data file the object names.")
{
   return object->getDataFile();
}
