// The image map's compile (frames found, validated and packed), its texture pages with their
// reference counting, and joined (LINK) image maps.
#include "H2D/images/h2dImageMapDatablock.h"

#include "H2D/images/h2dImageMapHandle.h"
#include "console/consoleTypes.h"
#include "console/library/scriptPathExpansion.h"
#include "core/bitCount.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "dgl/gBitmap.h"
#include "dgl/gPalette.h"
#include "dgl/textureManager.h"
#include "gl/glEntryPoints.h"
#include "gl/glExtensions.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

#include <cctype>
#include <cstring>

IMPLEMENT_DATABLOCK_CLASS(h2dImageMapDatablock);

namespace
{
// ImageModeTable states the length of this array by hand, so a new mode needs both its row here
// and a higher count there; enumName looks at no row past that count.
const EnumTable::Enums ImageModeNames[] = {
   {h2dImageMapDatablock::FULL, "FULL"},
   {h2dImageMapDatablock::KEY, "KEY"},
   {h2dImageMapDatablock::CELL, "CELL"},
   {h2dImageMapDatablock::LINK, "LINK"},
};
const EnumTable ImageModeTable = {4, ImageModeNames};

const EnumTable::Enums FilterModeNames[] = {
   {h2dImageMapDatablock::NONE, "NONE"},
   {h2dImageMapDatablock::SMOOTH, "SMOOTH"},
};
const EnumTable FilterModeTable = {2, FilterModeNames};

// Walks the table for the value and gives an empty string, not null, when no row has it, so
// callers can print the answer without a test.
const char* enumName(const EnumTable& table, S32 value)
{
   for (S32 i = 0; i < table.size; i++)
      if (table.table[i].index == value)
         return table.table[i].label;
   return "";
}

// Read from the console at each call, so the preference takes effect at the next compile without
// the map being created again.
bool showPacking()
{
   return Con::getBoolVariable("$pref::H2D::imageMapShowPacking", false);
}

// Copies a frame to its page place and, with a border, its outer rows and columns around it.
void copyFrame(GBitmap& page, const GBitmap& source, const h2dOutputFrame& frame, bool border)
{
   const S32 x = S32(frame.pageX), y = S32(frame.pageY);
   const S32 width = frame.srcWidth, height = frame.srcHeight;
   page.copyRect(&source, frame.srcX, frame.srcY, width, height, x, y);
   if (!border)
      return;
   page.copyRect(&source, frame.srcX, frame.srcY, 1, height, x - 1, y);
   page.copyRect(&source, frame.srcX + width - 1, frame.srcY, 1, height, x + width, y);
   // The rows above and below take the frame's outer rows with the side columns just made, so
   // each corner takes its neighbour in the border.
   page.copyRect(&page, x - 1, y, width + 2, 1, x - 1, y - 1);
   page.copyRect(&page, x - 1, y + height - 1, width + 2, 1, x - 1, y + height);
}

// getPageTexture returns a reference, so the empty handle has to outlive the call; one static
// handle serves every such answer.
const TextureHandle& emptyTexture()
{
   static const TextureHandle empty;
   return empty;
}
} // namespace

const char* h2dImageMapDatablock::getImageModeName(S32 mode)
{
   return enumName(ImageModeTable, mode);
}

const char* h2dImageMapDatablock::getFilterModeName(S32 mode)
{
   return enumName(FilterModeTable, mode);
}

// The preload and unload preferences are read once, here, and serve as defaults that the fields of
// the same purpose can override.
h2dImageMapDatablock::h2dImageMapDatablock()
   : mImageName(StringTable::insert("")), mLinkImageMaps(StringTable::insert("")),
     mPreload(Con::getBoolVariable("$pref::H2D::imageMapPreloadDefault", true)),
     mAllowUnload(Con::getBoolVariable("$pref::H2D::imageMapAllowUnloadDefault", false))
{
   // Only the starting value follows the filter mode. A filterMode assigned later leaves
   // mFilterPad as it is, since filterPad is a field of its own.
   mFilterPad = mFilterMode == SMOOTH;
}

h2dImageMapDatablock::~h2dImageMapDatablock()
{
   freeSourceBitmap();
}

void h2dImageMapDatablock::declareFields()
{
   Parent::declareFields();
   addField("imageName", TypeFilename, FieldOffset(mImageName, h2dImageMapDatablock));
   addField("imageMode", TypeEnum, FieldOffset(mImageMode, h2dImageMapDatablock), 1, &ImageModeTable);
   // The script's frameCount is an expectation that the compile checks, not the number of frames
   // found; -1 accepts any number.
   addField("frameCount", TypeS32, FieldOffset(mFrameCountExpected, h2dImageMapDatablock));
   addField("filterMode", TypeEnum, FieldOffset(mFilterMode, h2dImageMapDatablock), 1, &FilterModeTable);
   addField("filterPad", TypeBool, FieldOffset(mFilterPad, h2dImageMapDatablock));
   addField("preferPerf", TypeBool, FieldOffset(mPreferPerf, h2dImageMapDatablock));
   addField("cellRowOrder", TypeBool, FieldOffset(mCellRowOrder, h2dImageMapDatablock));
   addField("cellOffsetX", TypeS32, FieldOffset(mCellOffsetX, h2dImageMapDatablock));
   addField("cellOffsetY", TypeS32, FieldOffset(mCellOffsetY, h2dImageMapDatablock));
   addField("cellStrideX", TypeS32, FieldOffset(mCellStrideX, h2dImageMapDatablock));
   addField("cellStrideY", TypeS32, FieldOffset(mCellStrideY, h2dImageMapDatablock));
   addField("cellCountX", TypeS32, FieldOffset(mCellCountX, h2dImageMapDatablock));
   addField("cellCountY", TypeS32, FieldOffset(mCellCountY, h2dImageMapDatablock));
   addField("cellWidth", TypeS32, FieldOffset(mCellWidth, h2dImageMapDatablock));
   addField("cellHeight", TypeS32, FieldOffset(mCellHeight, h2dImageMapDatablock));
   addField("linkImageMaps", TypeString, FieldOffset(mLinkImageMaps, h2dImageMapDatablock));
   addField("preload", TypeBool, FieldOffset(mPreload, h2dImageMapDatablock));
   addField("allowUnload", TypeBool, FieldOffset(mAllowUnload, h2dImageMapDatablock));
   addField("force16Bit", TypeBool, FieldOffset(mForce16Bit, h2dImageMapDatablock));
}

// A failed compile does not stop the datablock from being added: it stays registered with mValid
// false and without frames, and only Parent::onAdd can refuse it.
bool h2dImageMapDatablock::onAdd()
{
   // Preloading counts as one user. It has to be set before compile, which creates textures only
   // when the count is above zero, and it keeps balanced addReference and removeReference calls
   // from ever bringing the count back to zero.
   if (mPreload)
      mUserCount = 1;
   compile();
   // The compile's verdict is kept aside and put back after Parent::onAdd, so that it stands
   // whatever the parent does to mValid.
   const bool valid = mValid;
   if (!Parent::onAdd())
      return false;
   mValid = valid;
   // A LINK map owns no textures, its pages point at other maps, so it has nothing to restore on a
   // texture event.
   if (mImageMode != LINK)
      mTextureCallbackKey = TextureManager::registerEventCallback(&h2dImageMapDatablock::onTextureEvent, this);
   return true;
}

void h2dImageMapDatablock::onRemove()
{
   // The callback holds a bare pointer to this object, so it must be gone before the object is; a
   // key of 0 means none was registered.
   if (mTextureCallbackKey)
      TextureManager::unregisterEventCallback(mTextureCallbackKey);
   mTextureCallbackKey = 0;
   clearImageMap();
   Parent::onRemove();
}

// Static because the texture manager calls it with the pointer given at registration. A map whose
// textures are not loaded is skipped: its next first user creates them anyway. Otherwise the pages
// are rebuilt from the image file, while the frames and the page layout stay as compiled.
void h2dImageMapDatablock::onTextureEvent(U32 eventCode, void* userData)
{
   h2dImageMapDatablock* imageMap = static_cast<h2dImageMapDatablock*>(userData);
   if (eventCode != TextureEventResurrectStart || !imageMap->mTexturesLoaded)
      return;
   imageMap->unloadTextures();
   if (!imageMap->createTextures())
      Con::errorf("There was a problem loading the texture for %s during texture resurrection!",
                  imageMap->getName() ? imageMap->getName() : "");
}

// Runs the whole calculation between two optional script callbacks and reports a failure. The end
// callback runs on failure too, before mValid is set and before the error callback.
bool h2dImageMapDatablock::compile()
{
   mValid = false;
   const char* name = getName() ? getName() : "";
   if (Con::isFunction("onImageMapPackStart"))
      Con::executef(2, "onImageMapPackStart", name);
   mLastError = calculateImageMap();
   if (Con::isFunction("onImageMapPackEnd"))
      Con::executef(2, "onImageMapPackEnd", name);
   if (mLastError == h2dImageMapOk)
   {
      mValid = true;
      return true;
   }
   // An error can come after frames or pages were already stored, as when a LINK map's count does
   // not match. Clearing here means a failed map has none at all.
   clearImageMap();
   const char* text = h2dImageMapErrorText(mLastError);
   char code[16];
   strFormat(code, sizeof(code), "%d", mLastError);
   if (Con::isFunction("onImageMapError"))
      Con::executef(4, "onImageMapError", name, code, text);
   // This preference silences only the console text; the script callback above has already run and
   // the return value is the same.
   if (Con::getBoolVariable("$pref::H2D::imageMapEchoErrors", true))
   {
      char path[1024];
      Con::expandScriptFilename(path, sizeof(path), mImageName);
      // A file that is not there is named as missing rather than as a bitmap it cannot read.
      if (mLastError == h2dImageMapInvalidBitmap && !TextureManager::bitmapFileExists(path))
      {
         char lead[256];
         strFormat(lead, sizeof(lead), "ImageMap(%s): the image file was not found: ", name);
         TextureManager::reportMissingBitmap(lead, path);
      }
      else
         Con::errorf("ImageMap(%s)SrcBitmap(%s) Error: '%s' (%d)", name, mImageName, text, mLastError);
   }
   return false;
}

// Returns the map to its state before a compile. mUserCount is left alone on purpose: the compile
// that follows reads it to decide whether textures or link holds are needed at once.
void h2dImageMapDatablock::clearImageMap()
{
   // Must come before mPages is cleared, because it reaches the texture handles through the pages.
   unloadTextures();
   mLinkHolds.clear();
   mSourceFrames.clear();
   mFrames.clear();
   mPages.clear();
   mLinkList.clear();
   freeSourceBitmap();
   // One rather than zero, as loadSourceBitmap also ensures, because the packing report divides by
   // the source's size.
   mSourceWidth = mSourceHeight = 1;
   mEmptyTexels = mPackedTexels = 0;
   mIterations = 0;
}

// The steps depend on their order: finding frames can switch the border off, padding reads that
// choice, validation checks the padded sizes and sets the page limit, and packing uses both. The
// first error code other than h2dImageMapOk ends the run; compile then clears what was stored.
U32 h2dImageMapDatablock::calculateImageMap()
{
   clearImageMap();
   if (mImageMode < FULL || mImageMode > LINK)
      return h2dImageMapInvalidMode;
   if (mImageMode == LINK)
      return calculateLinkImageMap();

   const U32 start = Platform::getRealMilliseconds();
   if (!loadSourceBitmap())
      return h2dImageMapInvalidBitmap;
   const U32 acquired = acquireFrames();
   // Without users no pages are built now, so the pixels are dropped as soon as the frames are
   // known. With users the bitmap stays, and createTextures uses it instead of reading the file a
   // second time.
   if (mUserCount == 0)
      freeSourceBitmap();
   if (acquired != h2dImageMapOk)
      return acquired;
   // Has to follow acquireFrames, which may have turned mFilterPad off for a FULL image.
   h2dPadFrames(mSourceFrames, mFilterPad);
   const U32 covered = h2dCheckFrameTexels(mImageName, mSourceFrames);
   if (covered != h2dImageMapOk)
      return covered;

   const char* name = getName() ? getName() : "";
   if (showPacking())
   {
      Con::printf("\n********* Packing ImageMap: '%s' *********", name);
      for (const h2dSourceFrame& frame : mSourceFrames)
         if (mFilterPad)
            Con::printf("Frame Input: %.4d at (%.4d,%.4d) sized %.4d(w) x %.4d(h) padded to size %.4d(w) x "
                        "%.4d(h)",
                        frame.index, frame.x, frame.y, frame.width, frame.height, frame.paddedWidth,
                        frame.paddedHeight);
         else
            Con::printf("Frame Input: %.4d is %.4d(w) x %.4d(h)", frame.index, frame.width, frame.height);
   }

   // Besides checking the frames this sets mMaxTextureSize, the limit passed to the packer below,
   // and it rejects an empty frame list.
   const U32 validated = validateFrames();
   if (validated != h2dImageMapOk)
      return validated;

   h2dPackResult packed;
   h2dPackFrames(mSourceFrames, mMaxTextureSize, mPreferPerf, mFilterPad, packed);
   mFrames = packed.frames;
   // The pages get their layout here and keep empty texture handles until createTextures fills
   // them.
   for (const h2dPageLayout& layout : packed.pages)
   {
      h2dTexturePage page;
      page.index = layout.index;
      page.frameCount = layout.frameCount;
      page.width = layout.width;
      page.height = layout.height;
      mPages.push_back(page);
   }
   mEmptyTexels = packed.emptyTexels;
   mPackedTexels = packed.packedTexels;
   mIterations = packed.iterations;

   // With no users the layout is complete but no texture exists; the first addReference creates
   // them.
   if (mUserCount > 0)
   {
      unloadTextures();
      createTextures();
   }
   // The difference is taken in unsigned arithmetic, so it holds even if the millisecond counter
   // wraps in between. When there are users, the time includes building and uploading the pages.
   mCompileSeconds = F32(Platform::getRealMilliseconds() - start) / 1000.0f;

   if (showPacking())
   {
      for (const h2dOutputFrame& frame : mFrames)
         Con::printf("Frame Output: %.4d is %.4d(w) x %.4d(h) - Relocated Src:(%.4d,%.4d) to Dst:(%.4d,%.4d) on "
                     "Page %.4d)",
                     frame.index, frame.srcWidth, frame.srcHeight, frame.srcX, frame.srcY, frame.pageX, frame.pageY,
                     frame.page);
      for (const h2dTexturePage& page : mPages)
         Con::printf("Texture Page: %.4d is %.4d(w) x %.4d(h) and contains %.4d frames", page.index, page.width,
                     page.height, page.frameCount);
      Con::printf("Fitted in %.4d texture(s) in %.4d iteration(s) occupying %d texel(s) with %d unused texel(s).",
                  U32(mPages.size()), mIterations, S32(mPackedTexels), S32(mEmptyTexels));
      // With 65536 packed and 16384 empty texels this prints 75.00%.
      Con::printf("Fit Percentage is therefore %0.2f%%", 100.0 - 100.0 / F64(mPackedTexels) * F64(mEmptyTexels));
      // The original is counted at its power-of-two size: a 200 x 100 image counts as 256 x 128,
      // or 32768 texels, so 65536 packed texels print as 200.00%.
      Con::printf("Percentage change from original is %0.2f%%",
                  100.0 / (F64(nextPowerOfTwo(mSourceHeight)) * F64(nextPowerOfTwo(mSourceWidth))) *
                     F64(mPackedTexels));
      Con::printf("Total Time Taken: %0.3f sec(s)\n", mCompileSeconds);
   }
   return h2dImageMapOk;
}

U32 h2dImageMapDatablock::acquireFrames()
{
   switch (mImageMode)
   {
   // With its border a 256 x 256 image would need 258 x 258 texels and so a larger page. The field
   // itself is changed, so padding, packing and the copying in buildPage all agree that there is
   // no border.
   case FULL:
      // A power-of-two image fills its page exactly and needs no border.
      if (mFilterPad && isPow2(mSourceWidth) && isPow2(mSourceHeight))
         mFilterPad = false;
      return h2dFindFullFrame(*mSourceBitmap, mSourceFrames);
   case KEY: return h2dFindKeyFrames(*mSourceBitmap, mImageName, mSourceFrames);
   // Only CELL gets here: calculateImageMap has already refused modes out of range and sent LINK
   // elsewhere.
   default:
   {
      // In the layout a stride of 0 means the cell's own size and a count of -1 means as many as
      // fit. For a bitmap 128 wide, cells of 32 at offset 0 with both left so give (128 - 0) / 32
      // = 4 columns.
      h2dCellLayout layout;
      layout.offsetX = mCellOffsetX;
      layout.offsetY = mCellOffsetY;
      layout.strideX = mCellStrideX;
      layout.strideY = mCellStrideY;
      layout.countX = mCellCountX;
      layout.countY = mCellCountY;
      layout.width = mCellWidth;
      layout.height = mCellHeight;
      layout.rowOrder = mCellRowOrder;
      return h2dFindCellFrames(S32(mSourceWidth), S32(mSourceHeight), layout, mImageName, mSourceFrames);
   }
   }
}

// Checks the frame count first, then settles the largest page size, then holds every frame to it,
// so mMaxTextureSize is set only once the count is right.
U32 h2dImageMapDatablock::validateFrames()
{
   if (mSourceFrames.empty())
      return h2dImageMapNoFrames;
   if (mFrameCountExpected != -1 && mFrameCountExpected != S32(mSourceFrames.size()))
   {
      Con::warnf("h2dImageMapDatablock::validateFrames() - Failed to find the specified number of imageMap frames! "
                 "(Expected:%d / Found:%d)",
                 mFrameCountExpected, S32(mSourceFrames.size()));
      return h2dImageMapFrameCountMismatch;
   }
   // Starts at 0 so that a query that writes nothing ends in the invalid hardware size error
   // below, not in a random limit.
   GLint hardware = 0;
   glGetIntegerv(GL_MAX_TEXTURE_SIZE, &hardware);
   // Zero means no fixed size: the hardware's limit applies. A negative value counts as fixed,
   // becomes the limit and is refused by the test for less than 1.
   const S32 fixed = Con::getIntVariable("$pref::H2D::imageMapFixedMaxTextureSize", 0);
   const bool useFixed = fixed != 0;
   if (useFixed && hardware < fixed)
   {
      // With a fixed size of 4096 on hardware that allows 2048, this preference decides between
      // failing with error 12 and going on with 2048 after the warnings.
      if (Con::getBoolVariable("$pref::H2D::imageMapFixedMaxTextureError", true))
         return h2dImageMapFixedSizeAboveHardware;
      Con::warnf("h2dImageMapDatablock::validateFrames() - Maximum Fixed Texture Size is greater than current hardware "
                 "limit! (%s)",
                 getName() ? getName() : "");
      Con::warnf("Using Hardware Size Limit of %d instead of specified size: %d", hardware, fixed);
   }
   const S32 limit = useFixed && hardware >= fixed ? fixed : hardware;
   if (limit < 1)
      return h2dImageMapInvalidHardwareSize;
   mMaxTextureSize = U32(limit);
   // Errors 7 to 10 name the chosen limit, 3 to 6 the hardware's.
   const U32 base = useFixed ? h2dImageMapFrameWidthLimit : h2dImageMapFrameWidthHardware;
   for (const h2dSourceFrame& frame : mSourceFrames)
   {
      // The order matches the error codes, width, height, padded width, padded height, so the
      // index is the offset from the base. A frame 500 x 1100 under a fixed limit of 1024 fails at
      // i = 1 and gives 7 + 1 = 8, the frame height error for the selected limit.
      const S32 sizes[] = {frame.width, frame.height, frame.paddedWidth, frame.paddedHeight};
      for (U32 i = 0; i < 4; i++)
         if (sizes[i] > limit)
            return base + i;
   }
   return h2dImageMapOk;
}

// Joins maps that are already compiled: their pages and frames are copied one map after another in
// the order named. No pixels are read and no textures made; each page only records which map and
// page own its texture.
U32 h2dImageMapDatablock::calculateLinkImageMap()
{
   const char* const separators = " \t\n";
   // strtok writes terminators into the text it splits, so it works on a copy and leaves the
   // shared string table entry untouched.
   char names[1024];
   strFormat(names, sizeof(names), "%s", mLinkImageMaps);
   Vector<StringTableEntry> nameList;
   for (char* token = std::strtok(names, separators); token; token = std::strtok(nullptr, separators))
      nameList.push_back(StringTable::insert(token));
   if (nameList.empty())
      return h2dImageMapNoLinkMaps;
   if (nameList.size() < 2)
      return h2dImageMapTooFewLinkMaps;

   for (U32 i = 0; i < nameList.size(); i++)
   {
      // A name that belongs to no object and one that belongs to another kind of object both end
      // up null here. Linking to itself is refused as well, since the loop below would append to
      // the very lists it is walking.
      h2dImageMapDatablock* linked = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(nameList[i]));
      if (!linked || linked == this)
         return h2dImageMapInvalidLinkMap;
      bool duplicate = false;
      for (SimObjectId id : mLinkList)
         duplicate |= id == linked->getId();
      if (duplicate)
         Con::warnf("h2dImageMapDatablock::calculateLinkImageMap() - Duplicate Linked ImageMap '%s' (index %d) in "
                    "imageMap '%s'.",
                    nameList[i], S32(i), getName() ? getName() : "");
      else
         mLinkList.push_back(linked->getId());
   }

   for (SimObjectId id : mLinkList)
   {
      h2dImageMapDatablock* linked = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(id));
      if (!linked)
         continue;
      // Tested before anything of this map is appended, so the joined list never exceeds the
      // limit; the sum is made in 64 bits and cannot wrap.
      if (!h2dImageMapFramesFit(getName() ? getName() : "", U64(mFrames.size()) + linked->mFrames.size()))
         return h2dImageMapTooManyFrames;
      // Page numbers go on from the maps before. If the first map has 2 pages, pages 0 and 1 of
      // the second become 2 and 3, and its frames' page numbers rise by the same 2.
      const U32 pageBase = U32(mPages.size());
      for (const h2dTexturePage& source : linked->mPages)
      {
         h2dTexturePage page;
         page.index = pageBase + source.index;
         page.frameCount = source.frameCount;
         page.width = source.width;
         page.height = source.height;
         // A page of a joined LINK map already names the map that owns its texture.
         page.linkedMap = source.linkedMap ? source.linkedMap.getObject() : linked;
         // Taken together with linkedMap, so both name the final owner. If this map links B, whose
         // page 3 comes from page 1 of A, the record here holds A and 1.
         page.linkedPage = source.linkedMap ? source.linkedPage : source.index;
         mPages.push_back(page);
      }
      // Each frame is taken by value so that raising its page leaves the linked map's own record
      // unchanged. Its index stays the one from the linked map, so in a joined map a frame is
      // identified by its position in mFrames.
      for (h2dOutputFrame frame : linked->mFrames)
      {
         frame.page += pageBase;
         mFrames.push_back(frame);
      }
   }
   if (mFrameCountExpected != -1 && mFrameCountExpected != S32(mFrames.size()))
   {
      Con::warnf("h2dImageMapDatablock::calculateLinkImageMap() - Failed to find the specified number of imageMap "
                 "frames in LINK mode imageMap! (Expected:%d / Found:%d / ImageMaps:%d",
                 mFrameCountExpected, S32(mFrames.size()), S32(mLinkList.size()));
      return h2dImageMapFrameCountMismatch;
   }
   if (mUserCount > 0)
      holdLinkedMaps();
   return h2dImageMapOk;
}

// Holds are rebuilt from mLinkList each time, after dropping the old ones, so repeated calls leave
// one handle per linked map. Ids that no longer lead to an image map are passed over.
void h2dImageMapDatablock::holdLinkedMaps()
{
   mLinkHolds.clear();
   for (SimObjectId id : mLinkList)
      if (h2dImageMapDatablock* linked = dynamic_cast<h2dImageMapDatablock*>(Sim::findObject(id)))
      {
         mLinkHolds.push_back(std::make_unique<h2dImageMapHandle>());
         *mLinkHolds.back() = linked;
      }
}

// Can be called whenever the pixels are needed: a bitmap already in memory is kept, otherwise the
// file is read. On failure mSourceBitmap stays null and the stored size is unchanged.
bool h2dImageMapDatablock::loadSourceBitmap()
{
   if (mSourceBitmap)
      return true;
   char path[1024];
   Con::expandScriptFilename(path, sizeof(path), mImageName);
   mSourceBitmap = TextureManager::loadBitmap(path, false);
   if (!mSourceBitmap)
      return false;
   mSourceBitmap->force16Bit = mForce16Bit;
   mSourceWidth = std::max(mSourceBitmap->getWidth(), 1u);
   mSourceHeight = std::max(mSourceBitmap->getHeight(), 1u);
   return true;
}

// Resetting the pointer makes a second call harmless, such as the destructor's after
// clearImageMap, and tells loadSourceBitmap to read the file again.
void h2dImageMapDatablock::freeSourceBitmap()
{
   delete mSourceBitmap;
   mSourceBitmap = nullptr;
}

// Only the step from 0 to 1 does any work. A map without pages, not compiled or failed, just
// counts the user; a later successful compile sees the count and creates the textures itself.
void h2dImageMapDatablock::addReference()
{
   mUserCount++;
   if (mUserCount != 1)
      return;
   if (mImageMode == LINK)
      holdLinkedMaps();
   else if (!mTexturesLoaded && !mPages.empty())
      createTextures();
}

void h2dImageMapDatablock::removeReference()
{
   // An extra call is ignored, because the unsigned count would otherwise wrap to its largest
   // value.
   if (mUserCount == 0)
      return;
   mUserCount--;
   // Without mAllowUnload the textures outlive the last user, and the next addReference finds
   // mTexturesLoaded set and has nothing to create.
   if (mUserCount != 0 || !mAllowUnload)
      return;
   if (mImageMode == LINK)
      mLinkHolds.clear();
   else
      unloadTextures();
}

// Needs the source bitmap loaded, and hands the new bitmap to the caller. The page takes the
// source's format because the frames are copied straight across, and a palette is copied so that
// each page has its own.
GBitmap* h2dImageMapDatablock::buildPage(const h2dTexturePage& page) const
{
   GBitmap* bitmap = new GBitmap(page.width, page.height, false, mSourceBitmap->getFormat());
   bitmap->force16Bit = mSourceBitmap->force16Bit;
   // A paletted page needs the source's colours to be uploaded.
   if (const GPalette* palette = mSourceBitmap->getPalette())
      bitmap->setPalette(new GPalette(*palette));
   // Frames are sorted by index, not by page, so each page goes through the whole list and picks
   // its own.
   for (const h2dOutputFrame& frame : mFrames)
      if (frame.page == page.index)
         copyFrame(*bitmap, *mSourceBitmap, frame, mFilterPad);
   return bitmap;
}

// Builds every page from the source, then gives each to its texture handle. It works from the
// stored layout alone, so it also serves after an unload or a texture event without a new compile.
// LINK maps and maps without pages succeed with nothing to do.
bool h2dImageMapDatablock::createTextures()
{
   if (mImageMode == LINK || mPages.empty())
      return true;
   if (!loadSourceBitmap())
      return false;
   // All pages are built before any is uploaded, so the source bitmap can be freed before the
   // textures are made.
   std::vector<GBitmap*> bitmaps;
   for (const h2dTexturePage& page : mPages)
      bitmaps.push_back(buildPage(page));
   freeSourceBitmap();
   // Dumped while the page bitmaps are still held only here, and just the first time, so reloading
   // textures does not write the files again.
   if (!mTexturesCreatedOnce && Con::getBoolVariable("$pref::H2D::imageMapDumpTextures", false))
      writeDumpedPages(bitmaps);

   bool created = true;
   // A page that fails does not stop the rest: the others still get their textures, and the result
   // is false if one or more failed.
   for (U32 i = 0; i < mPages.size(); i++)
   {
      char name[32];
      // The object's id and the page number make the name, such as 1405_2, so pages of two live
      // maps do not share one.
      strFormat(name, sizeof(name), "%u_%u", getId(), i);
      created &= mPages[i].handle.setBitmap(name, bitmaps[i], TextureKindImagePage, true);
      if (U32 glName = mPages[i].handle.getGLName())
      {
         glBindTexture(GL_TEXTURE_2D, glName);
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      }
   }
   // Comes after the loop because the filter is set through each page's handle, which has its
   // texture only now.
   applyFilterMode(FilterMode(mFilterMode));
   mTexturesLoaded = true;
   mTexturesCreatedOnce = true;
   return created;
}

// Writes one PNG per page, such as imageMapDump/1405_Page_0.png. A page that cannot be written
// gives a warning and the next is tried, so a failed dump does not affect the textures.
void h2dImageMapDatablock::writeDumpedPages(const std::vector<GBitmap*>& pages) const
{
   for (U32 i = 0; i < pages.size(); i++)
   {
      char name[64];
      strFormat(name, sizeof(name), "imageMapDump/%u_Page_%u.png", getId(), i);
      char path[1024];
      Con::expandScriptFilename(path, sizeof(path), name);
      FileStream stream;
      const bool opened = gResourceManager ? gResourceManager->openFileForWrite(stream, path)
                                           : stream.open(path, FileStream::Write);
      if (!opened || !pages[i]->writePNG(stream))
         Con::warnf("h2dImageMapDatablock::createTextures() - Could not write '%s'.", path);
   }
}

// Drops only the textures: frames and page layout stay, which is what lets createTextures bring
// them back. A LINK map's own handles are empty, so there is nothing to release.
void h2dImageMapDatablock::unloadTextures()
{
   if (mImageMode != LINK)
      for (h2dTexturePage& page : mPages)
         page.handle.release();
   mTexturesLoaded = false;
}

// Acts on the textures alone and does not store the mode; textures created later take mFilterMode
// again. Every mode other than NONE filters linearly.
void h2dImageMapDatablock::applyFilterMode(FilterMode mode)
{
   for (h2dTexturePage& page : mPages)
   {
      if (mode == NONE)
         page.handle.setFilterNearest();
      else
         page.handle.setFilterLinear();
   }
}

// Goes through getPageTexture, so on a LINK map it changes the linked maps' own textures, which
// those maps use too. Pages without a texture are skipped, and the last one changed stays bound.
void h2dImageMapDatablock::setTextureWrap(bool clampX, bool clampY)
{
   // Plain GL_CLAMP can blend the border colour into the edge under linear filtering, so clamping
   // to the edge is preferred where it is available.
   const GLint clamp = gGLExtensionState.textureEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
   for (U32 i = 0; i < mPages.size(); i++)
   {
      const U32 glName = getPageTexture(i).getGLName();
      if (!glName)
         continue;
      glBindTexture(GL_TEXTURE_2D, glName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clampX ? clamp : GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clampY ? clamp : GL_REPEAT);
   }
}

// Changes the caller's number in place: with 10 frames, 12 becomes 9. An empty map gives 0, which
// is not a valid position, so callers must test for no frames before indexing.
void h2dImageMapDatablock::clampFrame(U32& frame) const
{
   if (frame >= mFrames.size())
      frame = mFrames.empty() ? 0 : mFrames.size() - 1;
}

// Always gives a record: the last frame for a number too high, and a zeroed one when the map has
// no frames. The reference points into mFrames and does not survive the next compile.
const h2dOutputFrame& h2dImageMapDatablock::getFrameInfo(U32 frame) const
{
   static const h2dOutputFrame none = {};
   if (mFrames.empty())
      return none;
   clampFrame(frame);
   return mFrames[frame];
}

const h2dTexturePage& h2dImageMapDatablock::getTexturePage(U32 page) const
{
   static const h2dTexturePage none;
   if (mPages.empty())
      return none;
   // The empty case has to be handled first, since the size minus 1 would wrap for an empty list.
   return mPages[std::min<U32>(page, U32(mPages.size()) - 1)];
}

// A page of its own answers with its handle; a linked page asks the map that owns it. Because
// joining stores the final owner, that takes one further call even for LINK maps made of LINK
// maps.
const TextureHandle& h2dImageMapDatablock::getPageTexture(U32 page) const
{
   const h2dTexturePage& record = getTexturePage(page);
   if (!record.linkedMap)
      return record.handle;
   const h2dImageMapDatablock* linked = dynamic_cast<const h2dImageMapDatablock*>(record.linkedMap.getObject());
   return linked ? linked->getPageTexture(record.linkedPage) : emptyTexture();
}

// Inherits both fallbacks: a frame number too high gives the last frame's texture, and a map
// without frames asks for page 0.
const TextureHandle& h2dImageMapDatablock::getFrameTextureHandle(U32 frame) const
{
   return getPageTexture(getFrameInfo(frame).page);
}

ConsoleTypeClass(Typeh2dImageMapDatablockPtr, bool isDatablock() override { return true; })
ConsoleTypeInstance("h2dImageMapDatablock", Typeh2dImageMapDatablockPtr, sizeof(h2dImageMapDatablock*));
ConsoleGetType(Typeh2dImageMapDatablockPtr)
{
   return h2dDatablockType::getPointer(dataPtr);
}
ConsoleSetType(Typeh2dImageMapDatablockPtr)
{
   h2dDatablockType::setPointer<h2dImageMapDatablock>(dataPtr, argc, argv, "h2dImageMapDatablock");
}
