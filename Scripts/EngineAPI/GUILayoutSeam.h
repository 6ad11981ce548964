#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

namespace OrvelEngine
{
class GUIStyle;

// What a GUI pass and a window's contents ask of the automatic layout: the layout classes install their
// implementation at start-up; until one is installed every step does nothing, so OnGUI runs without
// layout. Main thread only.
class GUILayoutSeam
{
public:
    virtual ~GUILayoutSeam() = default;
    // The layout cache of a behaviour's pass (isWindow false) or of a window's contents.
    virtual void SelectCache(int32_t instanceID, bool isWindow) = 0;
    virtual void Begin(int32_t instanceID) = 0;
    virtual void Layout() = 0;
    virtual void LayoutFullScreen() = 0;
    // A window's layout group in the style; with forceRect the window is given that width and height.
    virtual void BeginWindow(int32_t windowID, calvex::Ref<GUIStyle> style, bool forceRect, float width,
                             float height) = 0;
};

// The installed layout, null when none; installing null removes it.
GUILayoutSeam* GetGUILayoutSeam();
void SetGUILayoutSeam(GUILayoutSeam* seam);
} // namespace OrvelEngine
