#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
// The kit's on-screen debugging aid: an object made on first use and kept
// across scene loads draws, through the immediate-mode GUI, the last 21
// lines logged through it, or, with none and the raycast display on, the
// hierarchy path of the object the event camera finds under the pointer. It
// also outlines a box with debug lines. Reached only through its statics.
class WidgetDebug : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(WidgetDebug, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    static bool raycastDebug;
    static Ref<calvex::List<Ref<calvex::String>>> overlayLines;
    static Ref<WidgetDebug> overlayInstance;

    static bool GetRaycastDebug() { return raycastDebug; }
    // Only while playing; switching on makes the overlay object.
    static void SetRaycastDebug(bool on);
    static void EnsureInstance();
    // Keeps the line (the oldest goes past 21); the engine log takes it outside play mode.
    static void Log(Ref<calvex::String> text);
    // The objects' texts joined by the list separator.
    static void Log(Ref<calvex::Array<Ref<calvex::MObject>>> objects);
    static void Clear();
    // Four red lines around the box at its centre's depth.
    static void DrawBounds(OrvelEngine::Bounds box);
    // The immediate-mode GUI message.
    void OnGUI();

private:
    static calvex::List<Ref<calvex::String>>& Lines();
};
} // namespace WidgetKit
