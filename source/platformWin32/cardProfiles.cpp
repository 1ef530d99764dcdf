// The card profile lists, the scripts that fill them, and the run that applies them.
#include "platformWin32/cardProfiles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "core/fileStream.h"
#include "gl/glExtensions.h"
#include "platform/platformCPU.h"
#include "platform/platformString.h"
#include "platformWin32/winDeviceSteps.h"
#include "winapi/winDisplay.h"

namespace
{
// One registered card. The field order is a contract: addCardProfile and DefaultProfile both fill
// the struct by position, so a flag moved or inserted here must move in both of them too.
struct CardProfile
{
   std::string vendor;
   std::string renderer;
   bool safeMode, lockArrays, subImage, fogTexture, noEnvColor, clipHigh, deleteContext, textureCompression,
      interiorLock, skipFirstFog, only16, noArraysAlpha;
   // Empty when the profile names no detail script.
   std::string script;
};

// Shares the member names vendor and renderer with CardProfile, which is what lets findProfile
// search either list.
struct OSCardProfile
{
   std::string vendor;
   std::string renderer;
   bool allowOpenGL, allowD3D, preferOpenGL;
};

// Both lists gather what the scripts register and are emptied at the end of loadCardProfiles.
std::vector<CardProfile> gCardProfiles;
std::vector<OSCardProfile> gOSCardProfiles;

// The vendor occurs in the vendor text, and the renderer is "*" or occurs in the renderer text.
template <typename Profile>
const Profile* findProfile(const std::vector<Profile>& profiles, const char* vendor, const char* renderer)
{
   // The first match in registration order wins, so a script must register a specific renderer
   // before a "*" entry for the same vendor. The comparison is case-sensitive, and an empty vendor
   // matches every card. The returned pointer is good only until its list changes.
   for (const Profile& profile : profiles)
      if (std::strstr(vendor, profile.vendor.c_str()) &&
          (profile.renderer == "*" || std::strstr(renderer, profile.renderer.c_str())))
         return &profile;
   return nullptr;
}

// Evaluates a script file of the working folder; a file that does not open is skipped.
void execProfileScript(const char* fileName)
{
   FileStream stream;
   if (!stream.open(fileName, FileStream::Read))
      return;
   const U32 size = stream.getStreamSize();
   // The extra zeroed byte terminates the text, since eval receives it as a C string.
   std::vector<char> text(size + 1, 0);
   if (stream.read(size, text.data()))
      Con::executef(2, "eval", text.data());
}

void applyProfile(const CardProfile& profile)
{
   // Three flags are stored inverted, because the profile says what the card can do while the
   // preference disables it: lockArrays, subImage and textureCompression.
   Con::setBoolVariable("$pref::Video::safeModeOn", profile.safeMode);
   Con::setBoolVariable("$pref::OpenGL::disableEXTCompiledVertexArray", !profile.lockArrays);
   Con::setBoolVariable("$pref::OpenGL::disableSubImage", !profile.subImage);
   Con::setBoolVariable("$pref::TS::fogTexture", profile.fogTexture);
   Con::setBoolVariable("$pref::OpenGL::noEnvColor", profile.noEnvColor);
   Con::setBoolVariable("$pref::Video::clipHigh", profile.clipHigh);
   // The profile's choice counts only when the NT version is 5; on any other version the
   // preference is forced to true.
   Con::setBoolVariable("$pref::Video::deleteContext", profile.deleteContext || WinDevice::windowsNTVersion() != 5);
   Con::setBoolVariable("$pref::OpenGL::disableARBTextureCompression", !profile.textureCompression);
   Con::setBoolVariable("$pref::Interior::lockArrays", profile.interiorLock);
   Con::setBoolVariable("$pref::TS::skipFirstFog", profile.skipFirstFog);
   Con::setBoolVariable("$pref::Video::only16", profile.only16);
   Con::setBoolVariable("$pref::OpenGL::noDrawArraysAlpha", profile.noArraysAlpha);
}

// The preferences of a card without a profile script.
const CardProfile DefaultProfile = {"", "", true, true, true, false, false, false, true, true, true, false, false,
                                    false, ""};
} // namespace

S32 cardScore(const GLExtensionState& ext)
{
   // Each flag must be 0 or 1 for the range to hold. A card with multitexture, compiled vertex
   // arrays and S3TC gets 5 x (5 + 5 + 3 + 1) = 70.
   return 5 * (5 + 5 * ext.arbMultitexture + 2 * ext.nvVertexArrayRange + 3 * ext.extCompiledVertexArray +
               ext.fxtTextureCompressionFXT1 + ext.extTextureCompressionS3TC + ext.arbTextureCompression +
               ext.extPackedPixels + ext.extTextureEnvCombine);
}

const char* scoreProfileScript(S32 score, U32 processorMhz)
{
   // The clock adds up to 15 points, and each limit belongs to the faster step: 400 MHz already
   // earns 5. A score of 25 at 500 MHz totals 30 and stays low, while at 700 MHz it totals 35 and
   // becomes medium.
   const S32 bonus = processorMhz < 400 ? 0 : processorMhz < 600 ? 5 : processorMhz < 800 ? 10 : 15;
   const S32 total = score + bonus;
   return total <= 33 ? "LowProfile.cs" : total <= 66 ? "MediumProfile.cs" : "HighProfile.cs";
}

bool systemProfileScriptName(const char* processorName, char* name, U32 size)
{
   // A null or unrecognised processor name counts as Intel.
   const char* processor = processorName && std::strstr(processorName, "AMD") ? "AMD" : "Intel";
   OSVERSIONINFO version = {};
   version.dwOSVersionInfoSize = sizeof(version);
   if (!GetVersionEx(&version))
      return false;
   const char* system = nullptr;
   if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
   {
      // Minor version 0 has a script for Intel only, so an AMD processor there yields no name.
      if (version.dwMinorVersion == 0)
         system = std::strcmp(processor, "Intel") == 0 ? "W95" : nullptr;
      else if (version.dwMinorVersion == 10)
         system = version.szCSDVersion[1] == 'A' ? "W98SE" : "W98";
      else
         system = "WME";
   }
   else if (version.dwMajorVersion >= 5)
      system = "W2K";
   // Also reached by an NT system with a major version below 5.
   if (!system)
      return false;
   std::snprintf(name, size, "%s%sCardProfiles.cs", processor, system);
   return true;
}

void loadCardProfiles(const char* vendor, const char* renderer)
{
   // The general script runs before the system's own, so its entries come first in the lists and
   // win when both match a card.
   execProfileScript("CardProfiles.cs");
   char systemScript[64];
   if (systemProfileScriptName(gProcessorInfo.name, systemScript, sizeof(systemScript)))
      execProfileScript(systemScript);

   const CardProfile* matched = findProfile(gCardProfiles, vendor, renderer);
   if (matched)
      applyProfile(*matched);
   std::string script;
   // The name is copied out of the list and gets its extension here. The detail script run below
   // may register more profiles, which could move the entry matched points to.
   if (matched && !matched->script.empty())
      script = matched->script + ".cs";
   else
   {
      applyProfile(DefaultProfile);
      script = scoreProfileScript(cardScore(gGLExtensionState), gProcessorInfo.mhz);
   }
   Con::setVariable("$pref::Video::profiledVendor", vendor);
   Con::setVariable("$pref::Video::profiledRenderer", renderer);

   // Both texts must equal the recorded ones. A later run for the same card then skips the detail
   // script and leaves the three device preferences as they are; a change of either text runs it
   // again.
   const bool defaultsInPlace = std::strcmp(vendor, Con::getVariable("$pref::Video::defaultsVendor")) == 0 &&
                                std::strcmp(renderer, Con::getVariable("$pref::Video::defaultsRenderer")) == 0;
   if (!Con::getBoolVariable("$DisableSystemProfiling", false) && !defaultsInPlace)
   {
      execProfileScript(script.c_str());
      // Looked up after the detail script, so entries registered by that script count too. Without
      // a match all three preferences become true.
      const OSCardProfile* os = findProfile(gOSCardProfiles, vendor, renderer);
      Con::setBoolVariable("$pref::Video::allowOpenGL", !os || os->allowOpenGL);
      Con::setBoolVariable("$pref::Video::allowD3D", !os || os->allowD3D);
      Con::setBoolVariable("$pref::Video::preferOpenGL", !os || os->preferOpenGL);
      Con::setVariable("$pref::Video::defaultsVendor", vendor);
      Con::setVariable("$pref::Video::defaultsRenderer", renderer);
   }
   // Emptied so that the next run does not find old entries ahead of the newly registered ones.
   gCardProfiles.clear();
   gOSCardProfiles.clear();
}

ConsoleFunction(addCardProfile, void, 16, 16, "(string vendor, string renderer,bool safeMode, bool lockArray, bool subImage, bool fogTexture,bool noEnvColor, bool clipHigh, bool deleteContext, bool texCompressbool interiorLock, bool skipFirstFog, bool only16,bool noArraysAlpha, string proFile)")
{
   // argv[0] is the function's own name, so the 16 arguments carry 15 values, in the order of the
   // struct's fields.
   CardProfile profile = {argv[1], argv[2], strToBool(argv[3]), strToBool(argv[4]), strToBool(argv[5]),
                          strToBool(argv[6]), strToBool(argv[7]), strToBool(argv[8]), strToBool(argv[9]),
                          strToBool(argv[10]), strToBool(argv[11]), strToBool(argv[12]), strToBool(argv[13]),
                          strToBool(argv[14]), argv[15]};
   gCardProfiles.push_back(profile);
}

ConsoleFunction(addOSCardProfile, void, 6, 6, "(string vendor, string renderer, bool allowOpenGL, bool allowD3D, bool preferOpenGL)")
{
   gOSCardProfiles.push_back({argv[1], argv[2], strToBool(argv[3]), strToBool(argv[4]), strToBool(argv[5])});
}
