// State blocks: recording, capturing and applying.
#include "d3d9/softStateBlock.h"

#include "d3d9/softDevice.h"

namespace
{
// Compares which state the entries name, not the values they hold.
bool sameState(const SoftStateEntry& a, const SoftStateEntry& b)
{
   return a.kind == b.kind && a.index == b.index && a.type == b.type;
}
} // namespace

SoftStateBlock::SoftStateBlock(SoftDevice* device) : SoftChild(device)
{
}

SoftStateBlock::~SoftStateBlock()
{
   for (SoftStateEntry& entry : mEntries)
      if (entry.texture)
         entry.texture->Release();
}

void SoftStateBlock::record(const SoftStateEntry& entry)
{
   // The new reference is taken before the old one is released: if both are the same texture and
   // the block holds its last reference, the other order would destroy it.
   if (entry.texture)
      entry.texture->AddRef();
   for (SoftStateEntry& kept : mEntries)
      if (sameState(kept, entry))
      {
         if (kept.texture)
            kept.texture->Release();
         // Replaced in place, so Apply sets the states in the order in which each was first
         // recorded.
         kept = entry;
         return;
      }
   mEntries.push_back(entry);
}

HRESULT SoftStateBlock::Capture()
{
   softTrace("Capture()");
   if (!device())
      return D3DERR_INVALIDCALL;
   for (SoftStateEntry& entry : mEntries)
      device()->captureEntry(entry);
   return D3D_OK;
}

HRESULT SoftStateBlock::Apply()
{
   softTrace("Apply()");
   if (!device())
      return D3DERR_INVALIDCALL;
   for (const SoftStateEntry& entry : mEntries)
      device()->applyEntry(entry);
   return D3D_OK;
}
