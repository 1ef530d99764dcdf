// The audio tests' start-up.
#include "audioTestSupport.h"

#include <cstdlib>

#include "audio/audio.h"
#include "console/console.h"
#include "core/resManager.h"
#include "sim/simDatablock.h"

void AudioTest::SetUp()
{
   // Sound goes nowhere: no sound card is needed.
   setenv("ALSOFT_DRIVERS", "null", 1);
   ResourceManager::create();
   gResourceManager->addPath(mFolder.path().c_str());
   mClock.ticks = 100000;
   ASSERT_EQ(eval("return OpenALInitDriver();"), "1");
}

void AudioTest::TearDown()
{
   // Profiles let go of their buffers while the resource manager still exists.
   SimDataBlock::deleteDataBlocks();
   alxClose();
   ResourceManager::destroy();
}

std::string AudioTest::addFile(const std::string& name, const std::string& contents)
{
   std::string path = mFolder.writeFile(name, contents);
   gResourceManager->findOrAddFile(path.c_str());
   return path;
}

std::string AudioTest::eval(const std::string& script)
{
   const char* result = Con::evaluate(script.c_str());
   return result ? result : "";
}
