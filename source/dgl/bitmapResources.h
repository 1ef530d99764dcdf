// Bitmaps as resources: the create functions registered by extension, and the searches that
// find an image by a name given with or without its extension.
#pragma once

#include "core/resManager.h"

// Registers the bitmap readers with the resource manager: ".jpg", ".gif", ".bmp", ".bm8",
// ".dbm", ".png", in that order.
void registerBitmapResourceTypes();

// The entry of the first of name, name.jpg, name.png, name.gif and name.bmp that the resource
// manager knows, or null. Names longer than 507 characters are tried only as they are.
ResourceObject* findBitmapResource(const char* name);

// Loads the bitmap findBitmapResource finds; when there is none, drops the last folder of the
// path (a/b/c/name becomes a/b/name) and tries again while the path has two '/' or more. The
// handle holds the lock; it is null when nothing was found.
ResourceHandle loadBitmapUpPath(const char* name);
