#pragma once

#include "Platform/Calvex/List.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

namespace TouchGame
{
// The screen code's object tools: name lookups below a transform (depth first, children in order, names
// compared ordinally), click wiring of kit buttons, layers, top-left-origin screen points and rectangles of
// kit objects, and the one music source ("GameMusic"'s, found on first use and kept). Main thread only.
class ObjectTools : public calvex::MObject
{
    CALVEX_CLASS(ObjectTools, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;
    using Transform = OrvelEngine::Transform;
    using GameObject = OrvelEngine::GameObject;

    static inline Ref<OrvelEngine::AudioSource> musicSource;

    // The object's layer and, depth first, every descendant's.
    static void SetLayerRecursively(const Ref<GameObject>& object, int32_t layer);
    // Children whose own active flag is off are skipped with their subtrees; below an active child the
    // search goes on through FindDescendant, active or not.
    static Ref<Transform> FindActiveDescendant(const Ref<Transform>& root, const Ref<calvex::String>& name);
    // The first transform below the root, active or not, of that name; null when none or no root.
    static Ref<Transform> FindDescendant(const Ref<Transform>& root, const Ref<calvex::String>& name);
    template <class T>
    static Ref<T> FindDescendantComponent(const Ref<Transform>& root, const Ref<calvex::String>& name)
    {
        Ref<Transform> found = FindDescendant(root, name);
        return found.IsNull() ? Ref<T>() : found->GetComponent<T>();
    }
    // The first object below the root (not the root itself) carrying a T.
    template <class T> static Ref<T> FindInDescendants(const Ref<Transform>& root)
    {
        const int32_t count = root->get_childCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Transform> child = root->GetChild(i);
            if (Ref<T> own = child->GetComponent<T>(); !own.IsNull())
                return own;
            if (Ref<T> below = FindInDescendants<T>(child); !below.IsNull())
                return below;
        }
        return Ref<T>();
    }
    // Appends the root's first T, then each child's subtree's in order, active or not.
    template <class T>
    static void CollectInSubtree(const Ref<Transform>& root, const Ref<calvex::List<Ref<T>>>& into)
    {
        if (Ref<T> own = root->GetComponent<T>(); !own.IsNull())
            into->Add(own);
        const int32_t count = root->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            CollectInSubtree<T>(root->GetChild(i), into);
    }
    template <class T>
    static Ref<T> FindChildComponent(const Ref<Transform>& root, const Ref<calvex::String>& path)
    {
        Ref<Transform> found = root->FindChildByName(path);
        return found.IsNull() ? Ref<T>() : found->GetComponent<T>();
    }

    // The object's button's click list holds exactly the callback. No object: one error, false; no
    // button: false.
    static bool SetClickHandler(const Ref<GameObject>& object,
                                const WidgetKit::EventDelegate::Handler& callback);
    static bool SetClickHandlerByName(const Ref<Transform>& root, const Ref<calvex::String>& name,
                                      const WidgetKit::EventDelegate::Handler& callback);

    // The transform's position on the kit's current event camera's screen, y measured from the top;
    // (0, 0) without a transform or a current camera.
    static OrvelEngine::Vector2 GetScreenPoint(const Ref<Transform>& transform);
    // Top-left-origin rectangle of the object: its box collider's (scaled by the local scale unless the
    // object is a kit root), else its widget's; the empty rectangle without a transform.
    static OrvelEngine::Rect GetScreenRect(const Ref<Transform>& transform);
    // Adds the widget part of the object's rectangle: the widget's offset when it is not the object's own,
    // its size from the widget transform's scale, moved by the pivot. False without a widget.
    static bool AddWidgetRect(const Ref<Transform>& transform, OrvelEngine::Rect& rect);

    // Plays the clip from the start on the music source; the clip already playing goes on, a null clip
    // does nothing.
    static void PlayMusic(const Ref<OrvelEngine::AudioClip>& clip);
    static void StopMusic();
    // False when the source was never found; never searches.
    static bool IsMusicPlaying();

private:
    static bool FindMusicSource();
};
} // namespace TouchGame
