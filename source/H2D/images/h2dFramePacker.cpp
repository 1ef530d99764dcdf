// The image map's page packer. Frames are sorted by padded height; each page tries sizes from
// the widest down, keeps the best by the chosen preference, and places what fits; the rest go to
// the next page.
#include "H2D/images/h2dFramePacker.h"

#include "H2D/images/h2dGuillotinePacker.h"

#include <algorithm>

#include "core/bitCount.h"

namespace
{
struct Trial
{
   U32 width;
   U32 height;
   U32 placed;
   U64 empty;
};

class PagePacker
{
public:
   PagePacker(U32 limit, bool preferPerf, bool filterPad) : mLimit(limit), mPreferPerf(preferPerf), mFilterPad(filterPad)
   {
   }

   // Places frames (sorted largest padded height first) on one page; the placed ones leave the
   // list.
   void packPage(Vector<h2dSourceFrame>& frames, h2dPackResult& result)
   {
      Trial best = chooseSize(frames, result.iterations);
      Vector<bool> placed;
      best = place(frames, best.width, best.height, &placed, &result);
      // A page that takes nothing would never end the packing: the largest frame fits the
      // limit, so a page of the limit's size always takes it.
      if (best.placed == 0)
         best = place(frames, mLimit, mLimit, &placed, &result);
      const U32 pageIndex = result.pages.size();
      result.pages.push_back({pageIndex, best.placed, best.width, best.height});
      result.packedTexels += U64(best.width) * best.height;
      result.emptyTexels += best.empty;
      Vector<h2dSourceFrame> remaining;
      for (U32 i = 0; i < frames.size(); i++)
         if (!placed[i])
            remaining.push_back(frames[i]);
      frames = remaining;
   }

private:
   // The minimum width estimate for height h: the padded widths from the smallest frame up,
   // until a frame and the next larger one stack within h.
   static U64 minimumWidth(const Vector<h2dSourceFrame>& frames, U32 h)
   {
      U64 width = 0;
      for (S32 i = S32(frames.size()) - 1; i >= 0; i--)
      {
         width += U32(frames[i].paddedWidth);
         if (i > 0 && U64(frames[i].paddedHeight) + U64(frames[i - 1].paddedHeight) <= h)
            break;
      }
      return width;
   }

   bool isBetter(const Trial& candidate, const Trial& best, bool first) const
   {
      if (first)
         return true;
      const bool squarer = absDifference(candidate) < absDifference(best);
      if (mPreferPerf)
         return candidate.placed > best.placed ||
                (candidate.placed == best.placed && (squarer || candidate.empty < U64(mLimit) * mLimit));
      return candidate.empty < best.empty ||
             (candidate.empty == best.empty && (squarer || candidate.placed > best.placed));
   }

   static U32 absDifference(const Trial& trial)
   {
      return trial.width > trial.height ? trial.width - trial.height : trial.height - trial.width;
   }

   Trial chooseSize(const Vector<h2dSourceFrame>& frames, U32& iterations)
   {
      U64 area = 0;
      U32 widest = 0;
      for (const h2dSourceFrame& frame : frames)
      {
         area += U64(frame.paddedWidth) * U64(frame.paddedHeight);
         widest = std::max(widest, U32(frame.paddedWidth));
      }
      Trial best = {mLimit, mLimit, 0, 0};
      bool first = true;
      U64 h = nextPowerOfTwo(U32(frames.last().paddedHeight));
      U64 w = mLimit;
      do
      {
         iterations++;
         if (w * h < area)
         {
            h *= 2;
            continue;
         }
         const U64 minimum = minimumWidth(frames, U32(h));
         if (w >= minimum && minimum <= mLimit)
         {
            const Trial candidate = place(frames, U32(w), U32(h), nullptr, nullptr);
            if (isBetter(candidate, best, first))
               best = candidate;
            first = false;
            w /= 2;
         }
         else
            h *= 2;
      } while (h <= mLimit && w >= widest);
      return best;
   }

   // Packs the frames from the smallest up on a page of that size; with a result, the placed
   // frames become output frames of the next page.
   Trial place(const Vector<h2dSourceFrame>& frames, U32 width, U32 height, Vector<bool>* placed,
               h2dPackResult* result)
   {
      mPacker.reset(width, height);
      Trial trial = {width, height, 0, U64(width) * height};
      if (placed)
         placed->setSize(frames.size());
      for (S32 i = S32(frames.size()) - 1; i >= 0; i--)
      {
         const h2dSourceFrame& frame = frames[i];
         U32 x = 0, y = 0;
         const bool fits = mPacker.insert(U32(frame.paddedWidth), U32(frame.paddedHeight), x, y);
         if (placed)
            (*placed)[i] = fits;
         if (!fits)
            continue;
         trial.placed++;
         trial.empty -= U64(frame.paddedWidth) * U64(frame.paddedHeight);
         if (result)
            result->frames.push_back(outputFrame(frame, x, y, width, height, result->pages.size()));
      }
      return trial;
   }

   h2dOutputFrame outputFrame(const h2dSourceFrame& frame, U32 x, U32 y, U32 pageWidth, U32 pageHeight, U32 page) const
   {
      const U32 border = mFilterPad ? 1 : 0;
      h2dOutputFrame out;
      out.index = frame.index;
      out.page = page;
      out.srcX = frame.x;
      out.srcY = frame.y;
      out.srcWidth = frame.width;
      out.srcHeight = frame.height;
      out.pageX = x + border;
      out.pageY = y + border;
      out.pageWidth = U32(frame.paddedWidth) - 2 * border;
      out.pageHeight = U32(frame.paddedHeight) - 2 * border;
      out.texWidth = F32(out.pageWidth) / F32(pageWidth);
      out.texHeight = F32(out.pageHeight) / F32(pageHeight);
      out.texLeft = F32(out.pageX) / F32(pageWidth);
      out.texTop = F32(out.pageY) / F32(pageHeight);
      out.texRight = out.texLeft + out.texWidth;
      out.texBottom = out.texTop + out.texHeight;
      return out;
   }

   U32 mLimit;
   bool mPreferPerf;
   bool mFilterPad;
   h2dGuillotinePacker mPacker;
};
} // namespace

void h2dPackFrames(const Vector<h2dSourceFrame>& frames, U32 limit, bool preferPerf, bool filterPad,
                   h2dPackResult& result)
{
   Vector<h2dSourceFrame> remaining = frames;
   std::stable_sort(remaining.begin(), remaining.end(),
                    [](const h2dSourceFrame& a, const h2dSourceFrame& b) { return a.paddedHeight > b.paddedHeight; });
   PagePacker packer(limit, preferPerf, filterPad);
   while (!remaining.empty())
      packer.packPage(remaining, result);
   std::stable_sort(result.frames.begin(), result.frames.end(),
                    [](const h2dOutputFrame& a, const h2dOutputFrame& b) { return a.index < b.index; });
}
