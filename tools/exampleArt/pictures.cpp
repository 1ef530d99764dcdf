// The example game's pictures: the boat (four frames of its wake), the buoy (its light on and
// off), the beacon (glowing, pulsing and spent), a rock, the sheet of the harbour's tiles (see
// harbourTiles.h), a spark for the wake's particles, the lighthouse, the mouse pointer, the
// check box and the title screen's backdrop.
#include "pictures.h"

#include <cmath>

#include "artImage.h"
#include "harbourTiles.h"
#include "palette.h"
#include "toolImages.h"

namespace
{
// The boat seen from above, bow up, in a 64 x 64 cell; the wake behind it grows with the frame.
ArtImage drawBoatFrame(U32 frame)
{
   ArtImage cell(64, 64);
   const F32 wake = 6.0f + 3.0f * F32(frame);
   cell.fillPolygon({26, 50, 38, 50, 44 + wake * 0.6f, 50 + wake, 20 - wake * 0.6f, 50 + wake}, withAlpha(Foam, 0.55f));
   cell.fillPolygon({32, 4, 44, 20, 44, 50, 20, 50, 20, 20}, HullRed);
   cell.fillPolygon({32, 9, 40, 21, 40, 46, 24, 46, 24, 21}, DeckWood);
   cell.fillRect(27, 26, 37, 38, {0.95f, 0.95f, 0.92f, 1});
   cell.fillRect(29, 28, 35, 31, {0.35f, 0.55f, 0.75f, 1});
   return cell;
}

// A red and white ring buoy; its lamp is lit in the first frame only.
ArtImage drawBuoyFrame(bool lit)
{
   ArtImage cell(32, 32);
   cell.fillEllipse(16, 17, 14, 14, withAlpha(DeepBlue, 0.35f));
   cell.fillRing(16, 16, 13, 7, White);
   cell.paint(
      [](F32 x, F32 y)
      {
         const F32 angle = std::atan2(y - 16, x - 16);
         const F32 dx = x - 16, dy = y - 16;
         const F32 distance = std::sqrt(dx * dx + dy * dy);
         return distance <= 13 && distance >= 7 && std::fmod(angle + 7.0f, 1.5708f) < 0.785f;
      },
      {0.9f, 0.1f, 0.1f, 1});
   cell.fillEllipse(16, 16, 4, 4, lit ? ArtColour{1, 0.95f, 0.4f, 1} : ArtColour{0.45f, 0.4f, 0.2f, 1});
   return cell;
}

// A green marker buoy with a lamp on top, seen from above in a 64 x 64 cell. Frames 0 and 1
// are the lit beacon at two strengths of its glow; frame 2 is the spent beacon, its lamp dark.
ArtImage drawBeaconFrame(U32 frame)
{
   ArtImage cell(64, 64);
   const bool lit = frame < 2;
   if (lit)
   {
      const F32 strength = frame == 0 ? 1.0f : 0.6f;
      cell.shade(
         [strength](F32 x, F32 y)
         {
            const F32 distance = std::sqrt((x - 32) * (x - 32) + (y - 32) * (y - 32)) / 31;
            const F32 glow = distance >= 1 ? 0 : (1 - distance) * strength;
            return ArtColour{1, 0.9f, 0.35f, 0.75f * glow};
         });
      cell.fillRing(32, 32, 30, 27, {1, 0.92f, 0.5f, 0.8f * strength});
   }
   cell.fillEllipse(32, 34, 13, 13, withAlpha(DeepBlue, 0.4f));
   cell.fillEllipse(32, 32, 12, 12, {0.08f, 0.55f, 0.25f, 1});
   cell.fillRing(32, 32, 12, 9, {0.05f, 0.35f, 0.15f, 1});
   cell.fillEllipse(32, 32, 6, 6, lit ? ArtColour{1, 0.97f, 0.6f, 1} : ArtColour{0.3f, 0.32f, 0.28f, 1});
   return cell;
}

ArtImage drawRock()
{
   ArtImage rock(64, 64);
   rock.fillEllipse(33, 35, 28, 24, withAlpha(Foam, 0.5f));
   rock.fillPolygon({10, 34, 18, 14, 36, 8, 52, 16, 56, 36, 46, 52, 24, 54}, {0.42f, 0.40f, 0.38f, 1});
   rock.fillPolygon({20, 20, 34, 13, 46, 20, 40, 30, 26, 30}, {0.58f, 0.56f, 0.52f, 1});
   return rock;
}

ArtImage drawSpark()
{
   ArtImage spark(16, 16);
   spark.shade(
      [](F32 x, F32 y)
      {
         const F32 distance = std::sqrt((x - 8) * (x - 8) + (y - 8) * (y - 8)) / 8;
         const F32 alpha = distance >= 1 ? 0 : (1 - distance) * (1 - distance);
         return ArtColour{1, 1, 1, alpha};
      });
   return spark;
}

void drawLighthouseOn(ArtImage& image, F32 left, F32 bottom, F32 scale)
{
   const auto at = [&](F32 x, F32 y) { return std::vector<F32>{left + x * scale, bottom - y * scale}; };
   std::vector<F32> tower;
   for (const auto& point : {at(8, 0), at(24, 0), at(20, 80), at(12, 80)})
      tower.insert(tower.end(), point.begin(), point.end());
   image.fillPolygon(tower, White);
   for (F32 band = 10; band < 80; band += 24)
   {
      std::vector<F32> stripe;
      const F32 inset = band * 0.05f;
      const F32 top = band + 10;
      for (const auto& point : {at(8 + inset, band), at(24 - inset, band), at(24 - top * 0.05f, top), at(8 + top * 0.05f, top)})
         stripe.insert(stripe.end(), point.begin(), point.end());
      image.fillPolygon(stripe, HullRed);
   }
   image.fillRect(left + 10 * scale, bottom - 92 * scale, left + 22 * scale, bottom - 80 * scale, {1, 0.92f, 0.5f, 1});
   image.fillPolygon({left + 8 * scale, bottom - 92 * scale, left + 24 * scale, bottom - 92 * scale, left + 16 * scale,
                      bottom - 100 * scale},
                     {0.2f, 0.2f, 0.25f, 1});
}

ArtImage drawLighthouse()
{
   ArtImage lighthouse(32, 104);
   drawLighthouseOn(lighthouse, 0, 104, 1);
   return lighthouse;
}

// The title screen: an evening sky over the harbour, the lighthouse and its beam.
ArtImage drawTitleBackdrop()
{
   ArtImage title(640, 480);
   title.shade(
      [](F32, F32 y)
      {
         if (y < 300)
         {
            const F32 t = y / 300;
            return ArtColour{0.16f + 0.75f * t, 0.20f + 0.45f * t, 0.45f + 0.10f * t, 1};
         }
         const F32 t = (y - 300) / 180;
         return ArtColour{0.10f - 0.05f * t, 0.35f - 0.15f * t, 0.58f - 0.15f * t, 1};
      });
   title.fillEllipse(470, 300, 60, 60, {1.0f, 0.82f, 0.45f, 0.9f});
   title.fillRect(0, 300, 640, 480, {0.10f, 0.33f, 0.56f, 1});
   for (U32 line = 0; line < 14; line++)
   {
      const F32 y = 310.0f + line * 12.0f;
      const F32 x = F32((line * 137) % 560);
      title.fillRect(x, y, x + 40 + line * 3.0f, y + 2, withAlpha(Foam, 0.35f));
   }
   title.fillPolygon({70, 130, 640, 40, 640, 110}, {1, 0.95f, 0.7f, 0.25f});
   title.fillPolygon({20, 300, 140, 300, 130, 270, 30, 270}, {0.35f, 0.33f, 0.3f, 1});
   drawLighthouseOn(title, 54, 272, 1.5f);
   const ArtImage boat = drawBoatFrame(2);
   boat.drawOnto(title, 300, 330);
   return title;
}

// The mouse pointer: a white arrow with a dark edge, its tip at (1,1).
ArtImage drawCursor()
{
   ArtImage cursor(32, 32);
   cursor.fillPolygon({0, 0, 0, 22, 6, 17, 10, 26, 14, 24, 10, 16, 17, 16}, {0.05f, 0.1f, 0.2f, 1});
   cursor.fillPolygon({1.5f, 3, 1.5f, 18.5f, 6.5f, 14.5f, 10.5f, 23, 12, 22.3f, 8, 14.5f, 13.5f, 14.5f}, White);
   return cursor;
}

bool writeSheet(const std::string& path, U32 cells, U32 cellWidth, U32 cellHeight,
                ArtImage (*drawCell)(U32 cell))
{
   ArtImage sheet(cells * cellWidth, cellHeight);
   for (U32 cell = 0; cell < cells; cell++)
      drawCell(cell).drawOnto(sheet, cell * cellWidth, 0);
   return sheet.writePng(path);
}
} // namespace

bool drawPictures(const std::string& folder)
{
   bool written = true;
   written &= writeSheet(folder + "/boat.png", 4, 64, 64, drawBoatFrame);
   written &= writeSheet(folder + "/buoy.png", 2, 32, 32, [](U32 cell) { return drawBuoyFrame(cell == 0); });
   written &= writeSheet(folder + "/tiles.png", HarbourTileCount, HarbourTileSize, HarbourTileSize, drawHarbourTile);
   written &= writeSheet(folder + "/beacon.png", 3, 64, 64, drawBeaconFrame);
   written &= drawRock().writePng(folder + "/rock.png");
   written &= drawSpark().writePng(folder + "/spark.png");
   written &= drawLighthouse().writePng(folder + "/lighthouse.png");
   written &= drawTitleBackdrop().writePng(folder + "/title.png");
   written &= drawCursor().writePng(folder + "/cursor.png");
   written &= drawCheckBoxArray().writePng(folder + "/checkBox.png");
   return written;
}
