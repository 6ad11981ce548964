#pragma once

#include "Samples/Check/PixelCheck.h"
#include "Samples/Check/WidgetScene.h"

#include <string>
#include <vector>

// What one texture widget shows at a point of the root's space, worked out
// from its drawing rectangle, draw type, fill and the texel its image maps
// there, times its colour and the alpha of the panels clipping it. Points
// within a pixel of an edge (the widget's, a slice's, a tile's, a fill's cut,
// a hard clip) or whose bilinear footprint leaves the image over differing
// texels are "unsure": a rasteriser may round them either way, so they are
// not checked.
enum class WidgetCover
{
    kNone,
    kSure,
    kUnsure,
};

// rgba is straight colour and alpha, 0 to 1.
WidgetCover SampleWidget(const WidgetPicture& widget, double rootX, double rootY, double rgba[4]);

// The colour (0 to 1) below a widget after it is drawn there showing rgba (SampleWidget's).
void BlendWidget(const WidgetPicture& widget, const double rgba[4], double colour[3]);

// What a simple widget shows at a point read exactly there, sure or not; false outside its drawing
// rectangle.
bool ShadeWidget(const WidgetPicture& widget, double rootX, double rootY, double rgba[4]);

// Whether the point lies inside the widget's rectangle (drawn or not), half a pixel clear of its edges.
bool InsideWidgetArea(const WidgetPicture& widget, double rootX, double rootY);

// Every sure pixel of the frame inside a widget's rectangle against the
// widgets blended in order over the background, each channel within 2. True when all match and every
// widget shows in at least one checked pixel; lines gets one line per widget
// ("NAME: N pixels"), failures up to 20 lines of pixels off.
bool CheckWidgetFrame(const WidgetScene& scene, const RgbImage& frame, std::vector<std::string>& lines,
                      std::vector<std::string>& failures);
