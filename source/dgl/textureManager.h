// TextureManager: turns bitmaps into GL textures and shares them. One TextureEntry per
// (interned name, kind, clamp flag) is held by counted TextureHandles; the manager finds image
// files by name, prepares their pixels by kind, pads them to powers of two, uploads them, and
// kills and re-creates every GL texture around display changes, telling its listeners.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

class GBitmap;

// How a texture's pixels are prepared, uploaded and kept; fixed for an entry.
enum TextureKind : U32
{
   TextureKindPlain = 0,
   TextureKindKeepBitmap = 1,
   TextureKindBitmapOnly = 2,
   TextureKindRegistered = 3,
   TextureKindShape = 4,
   TextureKindCallerBitmap = 5,
   TextureKindSky = 6,
   TextureKindInterior = 7,
   TextureKindHalved = 8,
   TextureKindInvertedHalved = 9,
   TextureKindFullMip = 10,
   TextureKindZeroBorder = 11,
   TextureKindImagePage = 12,
};

struct TextureEntry
{
   TextureEntry* next;
   TextureEntry* prev;
   TextureEntry* hashNext;
   U32 glName;
   // Kinds 4 and 7: the levels from four below the first uploaded one.
   U32 glName2;
   StringTableEntry name;
   GBitmap* bitmap;
   U32 texWidth;
   U32 texHeight;
   U32 bitmapWidth;
   U32 bitmapHeight;
   U32 downloadedWidth;
   U32 downloadedHeight;
   TextureKind kind;
   U8 filterFixed;
   U8 clamp;
   U8 keptInCache;
   S32 holdCount;
   // Made through registerBitmap: re-uploaded from its kept bitmap, level 0 on.
   U8 registered;
};

// Texture events: before the GL textures are killed, at the start of a resurrect, after it.
enum TextureEvent : U32
{
   TextureEventKill = 0,
   TextureEventResurrectStart = 1,
   TextureEventResurrectDone = 2,
};
typedef void (*TextureEventCallback)(U32 eventCode, void* userData);

class TextureHandle;

// A large bitmap as a grid of 256 x 256 textures.
struct ChunkedTexture
{
   static constexpr U32 PieceSize = 256;

   ChunkedTexture* next;
   StringTableEntry name;
   U32 columns;
   U32 rows;
   U32 width;
   U32 height;
   // columns x rows handles, piece (c, r) at r x columns + c; null while not built.
   TextureHandle* pieces;
   S32 holdCount;
   // Kept only when the creator asked for it.
   GBitmap* sourceBitmap;
};

class TextureManager
{
public:
   static constexpr U32 HashTableSize = 1023;
   static constexpr S32 MaxMipReduction = 5;

   static void create();
   static void preDestroy();
   static void destroy();
   static bool isCreated();

   // The cached entry of (name, kind, clamp), else one made from the image file of that name;
   // null (with a warning) when no image is found, null without one for an empty name.
   static TextureEntry* loadTexture(const char* name, TextureKind kind, bool clamp);
   // Takes the bitmap (kept, forgotten or deleted by kind) into the entry of (name, kind,
   // clamp), a new one when there is none or the name is null.
   static TextureEntry* createFromBitmap(const char* name, GBitmap* bitmap, TextureKind kind, bool clamp);
   // A kind-3 entry that keeps the bitmap and uploads it whole, without mips of its own.
   static TextureEntry* registerBitmap(const char* name, GBitmap* bitmap, bool clamp);
   // A new bitmap of that name (the caller owns it), or null.
   static GBitmap* loadBitmap(const char* name, bool retryUpPath);
   // Whether a file of that name, as named or with one of the image extensions, is known.
   static bool bitmapFileExists(const char* name);
   // Reports, the first time only for each name (until the manager is destroyed), that no
   // image file of that name was found: the lead text, the name, the extensions tried and the
   // script file and line that asked, so that a picture asked for every frame fills no log.
   static void reportMissingBitmap(const char* lead, const char* name);
   // Uploads the entry's kept bitmap again into its GL texture.
   static void refresh(TextureEntry* entry);

   static void kill();
   static void resurrect();
   static void flush();
   // Uploads the textures made while the window could take no GL work (called when the window
   // becomes active again).
   static void uploadPending();
   // Frees the kind-4 entries nothing holds; returns how many.
   static U32 clearHolds();

   // The key to unregister the callback with, never 0. A callback unregistered while an event is
   // being told is not called for it any more.
   static U32 registerEventCallback(TextureEventCallback callback, void* userData);
   static void unregisterEventCallback(U32 key);

   static ChunkedTexture* loadChunkedTexture(const char* name);
   static ChunkedTexture* createChunkedTexture(const char* name, GBitmap* bitmap, bool keepBitmap);

   // Called by the handles when the last hold goes.
   static void freeEntry(TextureEntry* entry);
   static void freeChunkedTexture(ChunkedTexture* texture);

   // Whether GL textures may be made and deleted now: the window is active or a resurrect runs.
   static bool isGLWorkAllowed();
   static bool isKilled();

   // Every entry, newest first (tests and diagnostics walk it).
   static TextureEntry* getFirstEntry();

   // Mip reductions, 0..5, set through the script functions.
   static S32 smGeneralReduction;
   static S32 smSkyReduction;
   static S32 smInteriorReduction;
   static U32 smCompressionHint;
};

// The texture preferences, bound to their console variables at create.
namespace TexturePrefs
{
extern bool force16BitTexture;
extern bool forcePalettedTexture;
extern bool allowCompression;
extern bool disableSubImage;
extern bool textureTrilinear;
extern F32 textureAnisotropy;
} // namespace TexturePrefs
