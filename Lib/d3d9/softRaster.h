// Rasterisation of the software device: triangles and lines in screen space with Direct3D's
// pixel centres on integer coordinates and its top-left fill rule. A triangle is set up once
// (snapped edges, bounds, per-vertex attributes) and then drawn within any rectangle of the
// target, so that the tiles of one frame can draw the same triangle apart, each its own pixels.
#pragma once

#include "d3d9/softShading.h"

// A triangle ready to draw: edge i runs from vertex i+1 to vertex i+2 of the snapped positions,
// wound so that its area is positive.
struct RasterTriangle
{
   S64 xs[3], ys[3];
   S64 area;
   bool topLeft[3];                    // samples on a top or left edge belong to it
   S32 left, top, right, bottom;       // pixels that may be inside, within the drawable rectangle
   bool magnified[rasterTextureStages];
   F32 z[3], rhw[3];
   SoftColor groups[rasterGroups][3];  // diffuse, specular, texture coordinates; per vertex
};

// Sets up one triangle, culled by D3DRS_CULLMODE (clockwise on screen is D3DCULL_CW); false
// when it draws nothing.
bool setUpTriangle(const RasterState& state, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   RasterTriangle& triangle);
// Draws the triangle's pixels inside [left, right) x [top, bottom).
void drawTriangle(const PixelShading& shading, const RasterTriangle& triangle, S32 left, S32 top, S32 right, S32 bottom);
// Draws one line; its last pixel is drawn when D3DRS_LASTPIXEL is set.
void rasterLine(const RasterState& state, const PixelShading& shading, const RasterVertex& a, const RasterVertex& b);
// Draws one point as the single pixel that holds it.
void rasterPoint(const RasterState& state, const PixelShading& shading, const RasterVertex& a);
