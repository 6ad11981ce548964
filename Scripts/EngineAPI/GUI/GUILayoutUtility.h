#pragma once

#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayoutGroup.h"
#include "Scripts/EngineAPI/GUI/ObjectStack.h"

#include <cstdint>
#include <unordered_map>

// The automatic layout of OnGUI between the events of a frame. Each behaviour instance and each window has
// a cache holding its layout tree: the layout event rebuilds the tree (every layout call appends an entry
// and gets the dummy rectangle (0, 0, 1, 1)), the end of that pass measures and places it, and every later
// event of the frame hands the placed rectangles out again in the same order. A used event gets the dummy
// rectangle. Caches are made on first use and kept. Main thread only.
namespace OrvelEngine
{
class GUILayoutCache : public calvex::MObject
{
    CALVEX_CLASS(GUILayoutCache, calvex::MObject);

public:
    // A new top level (pushed on the group stack) and a new windows group.
    void Ctor();

    calvex::Ref<GUILayoutGroup> topLevel;
    calvex::Ref<ObjectStack> layoutGroups;
    calvex::Ref<GUILayoutGroup> windows;
};

class GUILayoutUtility : public calvex::MObject
{
    CALVEX_CLASS(GUILayoutUtility, calvex::MObject);

public:
    // The cache of a behaviour (isWindow false) or window ID, made when absent; current then shows its tree.
    static calvex::Ref<GUILayoutCache> SelectCache(int32_t id, bool isWindow);
    // Opens a behaviour's pass: a fresh tree on the layout event, the stored one on any other.
    static void Begin(int32_t instanceID);
    // Opens a window's contents: a fresh top level in the style with the options on the layout event.
    static void BeginWindow(int32_t windowID, calvex::Ref<GUIStyle> style,
                            calvex::Ref<GUILayoutOptions> options);
    // Measures and places the current tree: a behaviour's within the screen, a window's within the sizes its
    // top level had before measuring; then the free window groups.
    static void Layout();
    // As a behaviour's layout, sized to the whole screen.
    static void LayoutFullScreen();
    // Each entry must be a group (InvalidCastException otherwise).
    static void LayoutWindowGroups(calvex::Ref<GUILayoutGroup> group);
    static void LayoutSingleGroup(calvex::Ref<GUILayoutGroup> group);
    // The rectangle of a layout call; ArgumentException outside OnGUI and when a later event asks for more
    // rectangles than the layout event made.
    static Rect GetRect(calvex::Ref<GUIContent> content, calvex::Ref<GUIStyle> style,
                        calvex::Ref<GUILayoutOptions> options);
    // The style of spacers, made on first use; its stretch width is off at every call.
    static calvex::Ref<GUIStyle> get_spaceStyle();
    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect);

    // The cache whose members point at the selected tree (never one of the stored caches).
    static GUILayoutCache& Current();
    // Forgets every cache and the space style, for whoever tears the script runtime down under them.
    static void ReleaseCaches();

private:
    static void StaticInit();
    static bool IsLayoutEvent();
    static void Show(const GUILayoutCache& cache);
    static void LayoutWithin(GUILayoutGroup& topLevel, float width, float height);

    using Caches = std::unordered_map<int32_t, calvex::Ref<GUILayoutCache>>;
    static inline Caches s_LayoutCaches;
    static inline Caches s_WindowCaches;
    static inline calvex::Ref<GUILayoutCache> s_Current;
    static inline calvex::Ref<GUIStyle> s_SpaceStyle;
};
} // namespace OrvelEngine
