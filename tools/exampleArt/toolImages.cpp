// The tools' pictures: the inspector's two 16 x 16 icons, a green plus (add a field) and a red
// cross (delete one), each on a dark round badge so that they read on light and dark profiles
// alike; the scroll control's bitmap array of 37 cells of 16 x 16 (arrows, thumbs and troughs
// of both bars in their normal, pressed and disabled looks, and the corner); and the rollout's
// bitmap array, which the inspector's groups draw their header and frame from; and the check
// box's.
#include "toolImages.h"

#include <vector>

#include "artImage.h"

namespace
{
const ArtColour Badge = {0.12f, 0.12f, 0.15f, 1};
constexpr U32 Cell = 16;

ArtImage drawAdd()
{
   ArtImage icon(Cell, Cell);
   icon.fillEllipse(8, 8, 7.5f, 7.5f, Badge);
   icon.fillRect(3.5f, 6.5f, 12.5f, 9.5f, {0.35f, 0.85f, 0.4f, 1});
   icon.fillRect(6.5f, 3.5f, 9.5f, 12.5f, {0.35f, 0.85f, 0.4f, 1});
   return icon;
}

ArtImage drawDelete()
{
   ArtImage icon(Cell, Cell);
   icon.fillEllipse(8, 8, 7.5f, 7.5f, Badge);
   const ArtColour red = {0.95f, 0.3f, 0.25f, 1};
   icon.fillPolygon({4, 5.5f, 5.5f, 4, 12, 10.5f, 10.5f, 12}, red);
   icon.fillPolygon({12, 5.5f, 10.5f, 4, 4, 10.5f, 5.5f, 12}, red);
   return icon;
}

// The pieces of a scroll bar, in the order of the bitmap array's groups of three cells.
enum Piece
{
   UpArrow, DownArrow, VThumbTop, VThumbMiddle, VThumbBottom, VTrough,
   LeftArrow, RightArrow, HThumbLeft, HThumbMiddle, HThumbRight, HTrough, Corner
};

// One cell: state 0 normal, 1 pressed, 2 disabled.
ArtImage drawScrollCell(Piece piece, U32 state)
{
   const F32 light = state == 1 ? 0.75f : state == 2 ? 0.35f : 0.55f;
   const ArtColour trough = {0.16f, 0.16f, 0.2f, 1};
   const ArtColour face = {light, light, light + 0.05f, 1};
   const ArtColour mark = {0.1f, 0.1f, 0.12f, 1};
   ArtImage cell(Cell, Cell, trough);
   switch (piece)
   {
   case UpArrow: case DownArrow: case LeftArrow: case RightArrow:
      cell.fillRect(1, 1, 15, 15, face);
      if (piece == UpArrow) cell.fillPolygon({4, 11, 12, 11, 8, 5}, mark);
      if (piece == DownArrow) cell.fillPolygon({4, 5, 12, 5, 8, 11}, mark);
      if (piece == LeftArrow) cell.fillPolygon({11, 4, 11, 12, 5, 8}, mark);
      if (piece == RightArrow) cell.fillPolygon({5, 4, 5, 12, 11, 8}, mark);
      break;
   case VThumbTop: cell.fillRect(3, 3, 13, 16, face); break;
   case VThumbMiddle: cell.fillRect(3, 0, 13, 16, face); break;
   case VThumbBottom: cell.fillRect(3, 0, 13, 13, face); break;
   case HThumbLeft: cell.fillRect(3, 3, 16, 13, face); break;
   case HThumbMiddle: cell.fillRect(0, 3, 16, 13, face); break;
   case HThumbRight: cell.fillRect(0, 3, 13, 13, face); break;
   case VTrough: case HTrough: case Corner: break;
   }
   return cell;
}

ArtImage drawScrollBar()
{
   std::vector<ArtImage> cells;
   for (U32 piece = UpArrow; piece < Corner; piece++)
      for (U32 state = 0; state < 3; state++)
         cells.push_back(drawScrollCell(Piece(piece), state));
   cells.push_back(drawScrollCell(Corner, 0));
   return ArtImage::bitmapArray({cells}, {1, 0, 1, 1});
}
// The rollout's bitmap array (the inspector's groups): its collapsed header bar (left end,
// middle, right end), then its expanded frame, a header row 20 high over edges 3 wide (top left,
// top, top right; left, inside, right; bottom left, bottom, bottom right).
ArtImage drawRollout()
{
   constexpr U32 Header = 20, Edge = 3;
   const ArtColour bar = {0.27f, 0.27f, 0.35f, 1};
   const ArtColour line = {0.6f, 0.6f, 0.7f, 1};
   const ArtColour inside = {0.16f, 0.16f, 0.19f, 1};
   auto piece = [&](U32 width, U32 height, ArtColour fill, bool lineAbove, bool lineBelow) {
      ArtImage cell(width, height, fill);
      if (lineAbove)
         cell.fillRect(0, 0, F32(width), 1, line);
      if (lineBelow)
         cell.fillRect(0, F32(height) - 1, F32(width), F32(height), line);
      return cell;
   };
   const ArtImage header = piece(Edge, Header, bar, true, true);
   const ArtImage side = piece(Edge, Edge, inside, false, false);
   const ArtImage bottom = piece(Edge, Edge, inside, false, true);
   return ArtImage::bitmapArray({{header, header, header, header, header, header},
                                 {side, side, side},
                                 {bottom, bottom, bottom}},
                                {1, 0, 1, 1});
}
} // namespace

// The check box's four pictures (off, on, off pressed, on pressed) as a GUI bitmap array: the
// example game's options and the inspector's check boxes draw them.
ArtImage drawCheckBoxArray()
{
   constexpr U32 Cell = 20;
   std::vector<ArtImage> cells;
   for (U32 cell = 0; cell < 4; cell++)
   {
      const bool on = cell % 2 == 1;
      const bool pressed = cell >= 2;
      ArtImage box(Cell, Cell, {0.86f, 0.9f, 0.94f, 1});
      box.fillRect(2, 2, 18, 18, pressed ? ArtColour{0.55f, 0.7f, 0.85f, 1} : ArtColour{0.1f, 0.25f, 0.4f, 1});
      if (on)
         box.fillPolygon({4, 10, 8, 14, 16, 5, 17, 7, 8, 17, 3, 12}, {1, 0.85f, 0.3f, 1});
      cells.push_back(box);
   }
   return ArtImage::bitmapArray({cells}, {1, 0, 1, 1});
}

bool drawToolImages(const std::string& folder)
{
   bool written = drawAdd().writePng(folder + "/iconAdd.png");
   written &= drawDelete().writePng(folder + "/iconDelete.png");
   written &= drawScrollBar().writePng(folder + "/scrollBar.png");
   written &= drawRollout().writePng(folder + "/rollout.png");
   written &= drawCheckBoxArray().writePng(folder + "/checkBox.png");
   return written;
}
