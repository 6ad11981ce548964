/*
 * Keeps one layout tree per behaviour or window and answers layout calls from whichever tree is
 * selected. Begin or BeginWindow selects a cache and, on the layout event, replaces its tree;
 * GetRect then appends entries, and Layout or LayoutFullScreen measures and places them. On later
 * events GetRect walks the same tree with a cursor, so callers must repeat their calls in the same
 * order. The working cache shares its groups and stack with the selected stored cache by
 * reference, which is how a tree survives from one event to the next.
 */
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/GUI/GUIWordWrapEntry.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Screen.h"

#include <algorithm>
#include <utility>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void(int32_t, Rect*)> s_GetWindowRect{
    "OrvelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,OrvelEngine.Rect&)"};
InternalCall<void(int32_t, Rect*)> s_MoveWindow{
    "OrvelEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,OrvelEngine.Rect&)"};

constexpr int32_t kLayoutEvent = 8;
constexpr int32_t kUsedEvent = 12;

int32_t CurrentEventType()
{
    const Ref<Event> current = Event::get_current();
    if (current.IsNull())
        calvex::RaiseNullReference();
    return current->get_type();
}
} // namespace

void GUILayoutCache::Reflect(calvex::ClassBuilder<GUILayoutCache>& r)
{
    r.Field("topLevel", &GUILayoutCache::topLevel, calvex::FA::Public);
    r.Field("layoutGroups", &GUILayoutCache::layoutGroups, calvex::FA::Public);
    r.Field("windows", &GUILayoutCache::windows, calvex::FA::Public);
    r.Method(".ctor", &GUILayoutCache::Ctor);
}

void GUILayoutCache::Ctor()
{
    topLevel = GUILayoutGroup::New();
    layoutGroups = calvex::New<ObjectStack>();
    windows = GUILayoutGroup::New();
    // The stack holds plain objects, so the group is wrapped again; the stack's bottom entry and
    // topLevel are the same group.
    layoutGroups->Push(Ref<calvex::MObject>(topLevel.Get()));
}

void GUILayoutUtility::Reflect(calvex::ClassBuilder<GUILayoutUtility>& r)
{
    r.StaticCtor(&GUILayoutUtility::StaticInit);
    r.Method("SelectCache", &GUILayoutUtility::SelectCache, Public | Static);
    r.Method("Begin", &GUILayoutUtility::Begin, Public | Static);
    r.Method("BeginWindow", &GUILayoutUtility::BeginWindow, Public | Static);
    r.Method("Layout", &GUILayoutUtility::Layout, Public | Static);
    r.Method("LayoutFullScreen", &GUILayoutUtility::LayoutFullScreen, Public | Static);
    r.Method("LayoutWindowGroups", &GUILayoutUtility::LayoutWindowGroups, Public | Static);
    r.Method("LayoutSingleGroup", &GUILayoutUtility::LayoutSingleGroup, Public | Static);
    r.Method("GetRect", &GUILayoutUtility::GetRect, Public | Static);
    r.Method("get_spaceStyle", &GUILayoutUtility::get_spaceStyle, Public | Static);
    r.Method("Internal_GetWindowRect", &GUILayoutUtility::Internal_GetWindowRect, Public | Static);
    r.Method("Internal_MoveWindow", &GUILayoutUtility::Internal_MoveWindow, Public | Static);
}

// Runs at class initialisation and again from ReleaseCaches. The spacer style known to
// GUILayoutEntry is cleared together with the style held here, so the two cannot refer to
// different objects. Afterwards the null checks in Current, SelectCache and get_spaceStyle build
// everything anew.
void GUILayoutUtility::StaticInit()
{
    s_LayoutCaches.clear();
    s_WindowCaches.clear();
    s_Current = nullptr;
    s_SpaceStyle = nullptr;
    GUILayoutEntry::s_SpacerStyle = nullptr;
}

void GUILayoutUtility::ReleaseCaches()
{
    StaticInit();
}

GUILayoutCache& GUILayoutUtility::Current()
{
    // Initialisation has to come first, because StaticInit clears s_Current and would discard a
    // cache made before it ran.
    calvex::EnsureInitialized<GUILayoutUtility>();
    if (s_Current.IsNull())
        s_Current = calvex::New<GUILayoutCache>();
    return *s_Current;
}

// Copies the references, not the groups: entries added through the working cache land in the
// stored tree, while assigning a new group to one cache leaves the other unchanged.
void GUILayoutUtility::Show(const GUILayoutCache& cache)
{
    GUILayoutCache& current = Current();
    current.topLevel = cache.topLevel;
    current.layoutGroups = cache.layoutGroups;
    current.windows = cache.windows;
}

bool GUILayoutUtility::IsLayoutEvent()
{
    return CurrentEventType() == kLayoutEvent;
}

Ref<GUILayoutCache> GUILayoutUtility::SelectCache(int32_t id, bool isWindow)
{
    calvex::EnsureInitialized<GUILayoutUtility>();
    // Behaviours and windows have separate maps, so instance 5 and window 5 do not collide.
    // Indexing inserts a null reference for an unknown ID, which the next check fills.
    Ref<GUILayoutCache>& slot = (isWindow ? s_WindowCaches : s_LayoutCaches)[id];
    if (slot.IsNull())
        slot = calvex::New<GUILayoutCache>();
    Ref<GUILayoutCache> cache = slot;
    Show(*cache);
    return cache;
}

void GUILayoutUtility::Begin(int32_t instanceID)
{
    const Ref<GUILayoutCache> cache = SelectCache(instanceID, false);
    GUILayoutCache& current = Current();
    if (!IsLayoutEvent())
    {
        Show(*cache);
        return;
    }
    // The new group is assigned to both caches; set in the working one alone, it would be lost
    // when a later event shows the stored cache again. The stack is one shared object, so clearing
    // it in place serves both.
    cache->topLevel = current.topLevel = GUILayoutGroup::New();
    current.layoutGroups->Clear();
    current.layoutGroups->Push(Ref<calvex::MObject>(current.topLevel.Get()));
    cache->windows = current.windows = GUILayoutGroup::New();
}

void GUILayoutUtility::BeginWindow(int32_t windowID, Ref<GUIStyle> style, Ref<GUILayoutOptions> options)
{
    const Ref<GUILayoutCache> cache = SelectCache(windowID, true);
    GUILayoutCache& current = Current();
    if (!IsLayoutEvent())
    {
        Show(*cache);
        return;
    }
    cache->topLevel = current.topLevel = GUILayoutGroup::New();
    current.topLevel->set_style(std::move(style));
    // An ID other than -1 makes Layout size this tree through LayoutSingleGroup instead of against
    // the screen.
    current.topLevel->windowID = windowID;
    if (!options.IsNull())
        current.topLevel->ApplyOptions(options);
    current.layoutGroups->Clear();
    current.layoutGroups->Push(Ref<calvex::MObject>(current.topLevel.Get()));
    cache->windows = current.windows = GUILayoutGroup::New();
}

void GUILayoutUtility::LayoutWithin(GUILayoutGroup& topLevel, float width, float height)
{
    topLevel.CalcWidth();
    topLevel.SetHorizontal(0.0f, std::min(width, topLevel.maxWidth));
    topLevel.CalcHeight();
    topLevel.SetVertical(0.0f, std::min(height, topLevel.maxHeight));
}

void GUILayoutUtility::Layout()
{
    GUILayoutCache& current = Current();
    const Ref<GUILayoutGroup> topLevel = current.topLevel;
    if (topLevel->windowID == -1)
    {
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        topLevel->CalcWidth();
        // The screen size is in pixels and the layout in points: 1920 pixels at 2 pixels per point
        // give 960, and a top level with a maximum width of 600 is then placed 600 wide. Widths
        // are placed before heights are measured, since a word-wrapped entry's height depends on
        // its width.
        topLevel->SetHorizontal(
            0.0f, std::min(static_cast<float>(Screen::get_width()) / pixelsPerPoint, topLevel->maxWidth));
        topLevel->CalcHeight();
        topLevel->SetVertical(
            0.0f, std::min(static_cast<float>(Screen::get_height()) / pixelsPerPoint, topLevel->maxHeight));
    }
    else
        LayoutSingleGroup(topLevel);
    LayoutWindowGroups(current.windows);
}

void GUILayoutUtility::LayoutFullScreen()
{
    GUILayoutCache& current = Current();
    const Ref<GUILayoutGroup> topLevel = current.topLevel;
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    topLevel->CalcWidth();
    // Unlike in Layout, the group's maximum is not applied: with 960 points available it is given
    // 960 even if its maximum is 600.
    topLevel->SetHorizontal(0.0f, static_cast<float>(Screen::get_width()) / pixelsPerPoint);
    topLevel->CalcHeight();
    topLevel->SetVertical(0.0f, static_cast<float>(Screen::get_height()) / pixelsPerPoint);
    LayoutWindowGroups(current.windows);
}

void GUILayoutUtility::LayoutWindowGroups(Ref<GUILayoutGroup> group)
{
    if (group.IsNull())
        calvex::RaiseNullReference();
    for (int32_t i = 0; i < group->Count(); ++i)
    {
        GUILayoutEntry* entry = group->At(i);
        // A null entry passes this check and raises a null reference in LayoutSingleGroup instead
        // of an invalid cast.
        if (entry != nullptr && !calvex::IsInstanceOf(entry, calvex::ClassOf<GUILayoutGroup>()))
            calvex::RaiseInvalidCast(entry->GetClass(), calvex::ClassOf<GUILayoutGroup>());
        LayoutSingleGroup(Ref<GUILayoutGroup>(static_cast<GUILayoutGroup*>(entry)));
    }
    // Rewinds the group so that the next GetNext starts from its first child.
    group->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(Ref<GUILayoutGroup> group)
{
    if (group.IsNull())
        calvex::RaiseNullReference();
    if (!group->isWindow)
    {
        // CalcWidth overwrites these limits, so they are read first. With saved limits of 200 and
        // 300, a measured maximum of 450 is placed at 300 and one of 120 at 200. The height below
        // works the same way.
        const float savedMinWidth = group->minWidth;
        const float savedMaxWidth = group->maxWidth;
        group->CalcWidth();
        group->SetHorizontal(group->rect.x, Mathf::Clamp(group->maxWidth, savedMinWidth, savedMaxWidth));
        const float savedMinHeight = group->minHeight;
        const float savedMaxHeight = group->maxHeight;
        group->CalcHeight();
        group->SetVertical(group->rect.y, Mathf::Clamp(group->maxHeight, savedMinHeight, savedMaxHeight));
        return;
    }
    group->CalcWidth();
    const Rect window = Internal_GetWindowRect(group->windowID);
    // The window's own width is kept where the contents allow it: a window 100 wide whose contents
    // need at least 150 is placed at 150.
    group->SetHorizontal(window.x, Mathf::Clamp(window.width, group->minWidth, group->maxWidth));
    group->CalcHeight();
    group->SetVertical(window.y, Mathf::Clamp(window.height, group->minHeight, group->maxHeight));
    // Hands the clamped rectangle back, so the window takes on the size its contents were laid out
    // for.
    Internal_MoveWindow(group->windowID, group->rect);
}

Rect GUILayoutUtility::GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, Ref<GUILayoutOptions> options)
{
    GUIUtility::CheckInsideGUI();
    const int32_t type = CurrentEventType();
    GUILayoutCache& current = Current();
    if (type == kLayoutEvent)
    {
        if (style.IsNull())
            calvex::RaiseNullReference();
        // The height is unknown until a width is assigned, so no size is measured here; the entry
        // keeps the content for later.
        if (style->get_heightDependsOnWidth())
        {
            current.topLevel->Add(calvex::New<GUIWordWrapEntry>(style, content, options));
            return GUILayoutEntry::kDummyRect;
        }
        // Zero stays for an axis without a maximum option. If an option is repeated the last one
        // wins, and other kinds are left to the entry, which receives the whole array.
        Vector2 constraints{0.0f, 0.0f};
        const uint32_t count = options.IsNull() ? 0 : options->Length();
        for (uint32_t i = 0; i < count; ++i)
        {
            const GUILayoutOption* option = options->Elements()[i].Get();
            if (option == nullptr)
                calvex::RaiseNullReference();
            if (option->type == GUILayoutOption::kMaxWidth)
                constraints.x = option->FloatValue();
            else if (option->type == GUILayoutOption::kMaxHeight)
                constraints.y = option->FloatValue();
        }
        const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
        // The measured size serves as both minimum and maximum: content of 80 by 20 passes 80, 80,
        // 20, 20.
        current.topLevel->Add(calvex::New<GUILayoutEntry>(style, options, size.x, size.x, size.y, size.y));
        return GUILayoutEntry::kDummyRect;
    }
    // Returns without advancing the cursor, so a used event takes no entry from the tree.
    if (type == kUsedEvent)
        return GUILayoutEntry::kDummyRect;
    return current.topLevel->GetNext()->rect;
}

Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    calvex::EnsureInitialized<GUILayoutUtility>();
    if (s_SpaceStyle.IsNull())
    {
        s_SpaceStyle = calvex::New<GUIStyle>();
        GUILayoutEntry::s_SpacerStyle = s_SpaceStyle.Get();
    }
    // The style object is shared by all callers, so a stretch width switched on after an earlier
    // call must not carry over to the next spacer.
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    Rect rect{};
    s_GetWindowRect(windowID, &rect);
    return rect;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect rect)
{
    // The engine gets the address of this function's own copy, so the caller's rectangle cannot be
    // changed through it.
    s_MoveWindow(windowID, &rect);
}
} // namespace OrvelEngine
