// h2dImageMapDatablock: one source bitmap cut into numbered frames (FULL, KEY or CELL), packed
// onto power-of-two texture pages, or the frames of several image maps joined (LINK). The pages
// exist while the image map has users; users hold it through h2dImageMapHandle.
#pragma once

#include <memory>
#include <vector>

#include "H2D/base/h2dBaseDatablock.h"
#include "H2D/images/h2dFramePacker.h"
#include "dgl/textureHandle.h"

class GBitmap;
class h2dImageMapHandle;

DefineConsoleType(Typeh2dImageMapDatablockPtr)

// A texture page: the image map's own texture, or (LINK) a page of a joined image map, looked up
// there each time so that the joined map alone decides when its textures live.
struct h2dTexturePage
{
   TextureHandle handle;
   U32 index = 0;
   U32 frameCount = 0;
   U32 width = 0;
   U32 height = 0;
   SimObjectPtr<SimObject> linkedMap;
   U32 linkedPage = 0;
};

class h2dImageMapDatablock : public h2dBaseDatablock
{
public:
   DECLARE_CONSOLE_CLASS(h2dImageMapDatablock, h2dBaseDatablock);
   [[gnu::cold]] static void declareFields();

   enum ImageMode : S32
   {
      FULL = 0,
      KEY = 1,
      CELL = 2,
      LINK = 3,
   };
   enum FilterMode : S32
   {
      NONE = 0,
      SMOOTH = 1,
   };

   h2dImageMapDatablock();
   ~h2dImageMapDatablock() override;

   bool onAdd() override;
   void onRemove() override;

   // Cuts and packs the frames again; true when the image map is valid afterwards.
   bool compile();

   // One user more or less; the first creates the textures, the last frees them when unloading
   // is allowed.
   void addReference();
   void removeReference();
   U32 getReferenceCount() const { return mUserCount; }
   bool getTexturesLoaded() const { return mTexturesLoaded; }

   void setTextureWrap(bool clampX, bool clampY);
   // Filtering of the current pages, leaving the filterMode field as it is.
   void applyFilterMode(FilterMode mode);

   // An index at or beyond the frame count becomes the last frame (0 with no frames).
   void clampFrame(U32& frame) const;
   const h2dOutputFrame& getFrameInfo(U32 frame) const;
   const h2dOutputFrame& getFrameTexCoords(U32 frame) const { return getFrameInfo(frame); }
   const TextureHandle& getFrameTextureHandle(U32 frame) const;
   const h2dTexturePage& getTexturePage(U32 page) const;
   const TextureHandle& getPageTexture(U32 page) const;
   U32 getFrameCount() const { return mFrames.size(); }
   U32 getTexturePageCount() const { return U32(mPages.size()); }

   S32 getImageMode() const { return mImageMode; }
   S32 getFilterMode() const { return mFilterMode; }
   bool getForce16Bit() const { return mForce16Bit; }
   StringTableEntry getImageName() const { return mImageName; }
   U32 getSourceWidth() const { return mSourceWidth; }
   U32 getSourceHeight() const { return mSourceHeight; }
   U32 getLastError() const { return mLastError; }

   static const char* getImageModeName(S32 mode);
   static const char* getFilterModeName(S32 mode);

private:
   void clearImageMap();
   U32 calculateImageMap();
   U32 calculateLinkImageMap();
   U32 acquireFrames();
   // The checks of the frames found: texels, count and sizes.
   U32 checkFrames();
   // FULL and CELL frames depend on the image's size alone: when its file's header gives the
   // size, the frames are found and checked from it before the image is decoded, so that an
   // image the checks refuse is never decoded. The code of the first check that fails, or 0.
   U32 checkDeclaredSize();
   U32 validateFrames();
   bool loadSourceBitmap();
   void freeSourceBitmap();
   bool createTextures();
   void unloadTextures();
   void holdLinkedMaps();
   void writeDumpedPages(const std::vector<GBitmap*>& pages) const;
   GBitmap* buildPage(const h2dTexturePage& page) const;
   static void onTextureEvent(U32 eventCode, void* userData);

   // Persistent fields.
   StringTableEntry mImageName;
   S32 mImageMode = CELL;
   S32 mFrameCountExpected = -1;
   S32 mFilterMode = SMOOTH;
   bool mFilterPad = true;
   bool mPreferPerf = true;
   bool mCellRowOrder = true;
   S32 mCellOffsetX = 0, mCellOffsetY = 0;
   S32 mCellStrideX = 0, mCellStrideY = 0;
   S32 mCellCountX = -1, mCellCountY = -1;
   S32 mCellWidth = 0, mCellHeight = 0;
   StringTableEntry mLinkImageMaps;
   bool mPreload = true;
   bool mAllowUnload = false;
   bool mForce16Bit = false;

   GBitmap* mSourceBitmap = nullptr;
   U32 mSourceWidth = 1;
   U32 mSourceHeight = 1;
   U32 mMaxTextureSize = 0;
   Vector<SimObjectId> mLinkList;
   // LINK: the joined maps, held while this map has users, so their pages live as long.
   std::vector<std::unique_ptr<h2dImageMapHandle>> mLinkHolds;
   U32 mUserCount = 0;
   bool mTexturesCreatedOnce = false;
   Vector<h2dSourceFrame> mSourceFrames;
   Vector<h2dOutputFrame> mFrames;
   std::vector<h2dTexturePage> mPages;
   U64 mEmptyTexels = 0;
   U32 mIterations = 0;
   U64 mPackedTexels = 0;
   F32 mCompileSeconds = 0.0f;
   bool mTexturesLoaded = false;
   // The texture-event registration's key; 0 while the map is not registered.
   U32 mTextureCallbackKey = 0;
   U32 mLastError = 0;
};
