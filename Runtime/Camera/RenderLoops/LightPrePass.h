#pragma once

#include "Runtime/Camera/RenderLoops/DeferredShading.h"
#include "Runtime/Math/ColorRGBAf.h"

// Rendering path 2: the opaque items draw their "PREPASSBASE" passes into
// the normals-specular buffer (table slot 7) over the camera target's depth,
// every visible light accumulates into the light buffer (slot 8; a 16 x 16
// fake buffer of the no-light colour when none is drawn), and the
// "PREPASSFINAL" passes draw the items into the camera target reading it as
// "_LightBuffer". Items without a pre-pass sub-shader are handed back for
// forward drawing. Main thread.

// White for an LDR light buffer, black for HDR.
ColorRGBAf PrePassNoLightColor(bool hdr);

// depthTexture: the normals-specular buffer, the base-pass depth on
// OpenGL ES 2 or the depth copy (depthBound then true).
DeferredResult RenderLightPrePass(RenderLoopState& state, RenderItemList& opaque, RenderItemList& leftovers,
                                  RenderTexture*& depthTexture, RenderTexture*& depthNormals,
                                  const ActiveLights& lights, bool& depthBound);
