// The GL viewport and scissor box as the device's viewport and projection.
#pragma once

// Sets the device viewport from the kept GL viewport, or from the scissor box when the scissor
// test cuts into the viewport, with the projection scaled so that the picture stays where the
// GL viewport puts it, and a 2D projection shifted half a pixel of the viewport onto GL's pixel
// centres; clears viewportDirty.
void applyViewport();
