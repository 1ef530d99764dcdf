// A picture being drawn for the example game: RGBA pixels, shapes painted over them with
// 4 x 4 samples a pixel for smooth edges, and the PNG file it is saved as.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

struct ArtColour
{
   F32 r, g, b, a;
};

class ArtImage
{
public:
   ArtImage(U32 width, U32 height, ArtColour fill = {0, 0, 0, 0});

   U32 width() const { return mWidth; }
   U32 height() const { return mHeight; }

   // Paints the colour where inside(x, y) holds, at the share of the pixel's samples inside.
   // Points are in pixels, (0,0) the top left corner of the top left pixel.
   void paint(const std::function<bool(F32, F32)>& inside, ArtColour colour);
   // Paints each pixel with the colour the function gives for its centre.
   void shade(const std::function<ArtColour(F32, F32)>& colourAt);

   void fillRect(F32 left, F32 top, F32 right, F32 bottom, ArtColour colour);
   void fillEllipse(F32 centreX, F32 centreY, F32 radiusX, F32 radiusY, ArtColour colour);
   void fillRing(F32 centreX, F32 centreY, F32 outer, F32 inner, ArtColour colour);
   // A polygon of (x, y) pairs, filled by the even-odd rule.
   void fillPolygon(const std::vector<F32>& points, ArtColour colour);

   // A GUI bitmap array of rows of cells, each row's cells of one height: a row of the separator
   // colour (the colour of the top left pixel) above and below each row of cells, and a column
   // of it after each cell.
   static ArtImage bitmapArray(const std::vector<std::vector<ArtImage>>& rows, ArtColour separator);

   // Paints the picture over another with its top left corner at (left, top).
   void drawOnto(ArtImage& target, U32 left, U32 top) const;

   // Writes the picture as a PNG; false, with a message on stderr, when it cannot.
   bool writePng(const std::string& path) const;

private:
   void blend(U32 x, U32 y, ArtColour colour, F32 coverage);

   U32 mWidth;
   U32 mHeight;
   std::vector<ArtColour> mPixels;
};
