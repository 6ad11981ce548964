#pragma once

#include "Runtime/Math/Rectf.h"

class RenderTexture;

// What textures and shader passes learn of the camera that renders: they
// size and place grabs and temporary targets by its viewport. The render
// loop above them installs the calls; without them there is no current
// camera and no one to tell of a released render texture.
struct CurrentCameraView
{
    bool rendering = false;
    bool hdr = false;
    // The camera's viewport on the screen, in pixels.
    Rectf viewport;
};

struct CurrentCameraCalls
{
    // False, and view untouched, without a current camera.
    bool (*currentView)(CurrentCameraView& view);
    // The texture's surfaces are about to go: cameras drop it as their target.
    void (*renderTextureReleased)(RenderTexture* texture);
};

// Null uninstalls.
void SetCurrentCameraCalls(const CurrentCameraCalls* calls);
bool GetCurrentCameraView(CurrentCameraView& view);
void NotifyRenderTextureReleased(RenderTexture* texture);
