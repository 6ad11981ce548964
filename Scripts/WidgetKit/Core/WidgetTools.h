#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/Behaviour.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/EngineAPI/Physics/BoxCollider2D.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

// The widget kit's static scene tools: one-shot sounds at the kit's volume,
// activity and activation of object trees, child creation and component
// look-ups, layers, destruction, messages, pixel snapping, widget and panel
// depths, hit colliders, the camera that draws a layer, building a UI
// hierarchy, camera sides and corners, files in the persistent data folder
// and the clipboard. Main thread only. Every object test treats a destroyed
// engine object as absent.
namespace WidgetKit
{
class UIAtlas;
class UIPanel;
class UISprite;
class UIWidget;

// Where the kit's sound volume lives: the game's own setting, which the kit
// cannot link. The game installs it at start-up; until then the volume is a
// value of the kit's own, 1 at start.
struct SoundVolumeSource
{
    float (*get)() = nullptr;
    void (*set)(float volume) = nullptr;
};

class WidgetTools : public calvex::MObject
{
    CALVEX_CLASS(WidgetTools, calvex::MObject);

    using GameObject = OrvelEngine::GameObject;
    using Transform = OrvelEngine::Transform;
    using Camera = OrvelEngine::Camera;
    using Vector2 = OrvelEngine::Vector2;
    using Vector3 = OrvelEngine::Vector3;
    template <class T> using Ref = calvex::Ref<T>;

    // Sound.
    static void InstallSoundVolumeSource(SoundVolumeSource source);
    static float GetSoundVolume();
    static void SetSoundVolume(float volume);
    // Plays the clip once through the kit's listener at volume x the kit's
    // volume; null for no clip, a resulting volume of 0.01 or less, no
    // listener, or the same clip started less than 0.1 s before.
    static Ref<OrvelEngine::AudioSource> PlaySound(const Ref<OrvelEngine::AudioClip>& clip,
                                                   float volume = 1.0f, float pitch = 1.0f);

    // Activity and activation.
    static bool GetActive(const Ref<GameObject>& object);
    static bool GetActive(const Ref<OrvelEngine::Behaviour>& behaviour);
    static bool IsActive(const Ref<OrvelEngine::Behaviour>& behaviour);
    static void SetActiveSelf(const Ref<GameObject>& object, bool state);
    // Activating also builds the panels of the widgets below. In
    // compatibility mode the children are activated too, unless one of them
    // already was.
    static void SetActive(const Ref<GameObject>& object, bool state, bool compatibilityMode = true);
    static void ActivateTree(const Ref<Transform>& transform, bool compatibilityMode = false);
    static void DeactivateObject(const Ref<Transform>& transform);
    static void SetChildrenActive(const Ref<GameObject>& object, bool state);
    static void CreatePanelsBelow(const Ref<Transform>& transform);

    // Objects and components.
    // A new object; under a parent with zero local position, identity
    // rotation, unit scale and the parent's layer.
    static Ref<GameObject> CreateChild(const Ref<GameObject>& parent);
    // A copy of the prefab, placed under the parent the same way.
    static Ref<GameObject> CreateChild(const Ref<GameObject>& parent, const Ref<GameObject>& prefab);
    template <class T> static Ref<T> CreateChildWith(const Ref<GameObject>& parent);
    template <class T> static Ref<T> CreateChildWith(const Ref<GameObject>& parent, bool unused);
    // A child widget of T, 100 x 100, at the next depth of the parent or the given one.
    template <class T> static Ref<T> CreateChildWidget(const Ref<GameObject>& parent);
    template <class T> static Ref<T> CreateChildWidget(const Ref<GameObject>& parent, int32_t depth);
    // A child widget showing the atlas's named sprite, sliced when its record has a border, else simple.
    static Ref<UISprite> CreateChildSprite(const Ref<GameObject>& parent, const Ref<UIAtlas>& atlas,
                                           const Ref<calvex::String>& spriteName);
    template <class T> static Ref<T> GetOrAddComponent(const Ref<GameObject>& object);
    // The first T on the object or, step by step, on its ancestors; null for none.
    template <class T> static Ref<T> FindUpward(const Ref<GameObject>& object);
    template <class T> static Ref<T> FindUpward(const Ref<Transform>& transform);
    template <class T> static OrvelEngine::ArrayOf<T> FindAllOfType();
    static Ref<GameObject> GetRoot(const Ref<GameObject>& object);
    static bool IsDescendant(const Ref<Transform>& parent, const Ref<Transform>& child);
    static void SetLayerTree(const Ref<GameObject>& object, int32_t layer);
    static void SetLayerBelow(const Ref<Transform>& transform, int32_t layer);
    // The names from the root down, joined by "/"; empty for none.
    static Ref<calvex::String> GetHierarchyPath(const Ref<GameObject>& object);
    // A type name without the kit's "UI" prefix or the engine's namespace.
    static Ref<calvex::String> GetShortTypeName(const Ref<calvex::MObject>& object);
    template <class T> static Ref<calvex::String> ShortTypeName();
    static Ref<calvex::String> GetCallbackName(const Ref<calvex::MObject>& object,
                                               const Ref<calvex::String>& method);
    // Destroys an object (a transform's game object, detached first while
    // playing); at once when not playing.
    static void Destroy(const Ref<OrvelEngine::Object>& object);
    static void DestroyNow(const Ref<OrvelEngine::Object>& object);
    static void SendToAll(const Ref<calvex::String>& message);
    static void SendToAll(const Ref<calvex::String>& message, const Ref<calvex::MObject>& argument);
    // Calls a parameterless instance method of the name, public or not, on
    // each T of the object (and, for the hierarchy, of every object below it,
    // depth first). A missing object raises; a missing method is skipped.
    template <class T>
    static void InvokeOnComponents(const Ref<GameObject>& object, const Ref<calvex::String>& method);
    template <class T>
    static void InvokeOnHierarchy(const Ref<GameObject>& object, const Ref<calvex::String>& method);
    // Runs a frame of the widgets' and panels' life now: their start, update and late update.
    static void RunLifecycleNow(const Ref<GameObject>& object);
    static void NotifyParentChanged(const Ref<GameObject>& object);

    // Geometry and values.
    static Vector3 RoundVector(Vector3 value);
    static void SnapToPixels(const Ref<Transform>& transform);
    static OrvelEngine::Color ApplyPMA(OrvelEngine::Color color);
    static int32_t RandomInclusive(int32_t min, int32_t max);
    static Vector2 GetScreenSize();

    // Files in the persistent data folder, under a plain file name (not
    // empty, no separator, not "." or ".."). A save writes a temporary file
    // and renames it over the old one; no bytes delete the file.
    static bool CanUseFiles();
    static bool SaveFile(const Ref<calvex::String>& fileName, const Ref<calvex::Array<uint8_t>>& bytes);
    static Ref<calvex::Array<uint8_t>> LoadFile(const Ref<calvex::String>& fileName);
    static Ref<calvex::String> GetClipboard();
    static void SetClipboard(const Ref<calvex::String>& text);
    // Editor support; nothing in the player.
    static void NoteModified(const Ref<OrvelEngine::Object>& object);

    // Depths.
    static int32_t CalculateRaycastDepth(const Ref<GameObject>& object);
    static int32_t NextDepth(const Ref<GameObject>& object, bool ignoreCollidedChildren = false);
    // 1 when panels moved, 2 when widgets of one panel moved, 0 otherwise.
    static int32_t ShiftDepth(const Ref<GameObject>& object, int32_t amount);
    static void BringToFront(const Ref<GameObject>& object);
    static void SendToBack(const Ref<GameObject>& object);
    static void RenumberDepths();
    static void RenumberWidgetDepths();
    static void RenumberWidgetDepths(const Ref<GameObject>& object);
    static void RenumberWidgetDepths(const OrvelEngine::ArrayOf<UIWidget>& widgets);
    static void RenumberPanelDepths();

    // Colliders the event camera hits widgets through.
    static void AddHitCollider(const Ref<GameObject>& object, bool considerInactive = false);
    static void FitCollider(const Ref<GameObject>& object, bool considerInactive = false);
    static void FitCollider(const Ref<OrvelEngine::BoxCollider>& collider, bool considerInactive);
    static void FitCollider(const Ref<OrvelEngine::BoxCollider2D>& collider, bool considerInactive);

    // Cameras and roots.
    static Ref<Camera> CameraForLayer(int32_t layer);
    // The panel of a UI hierarchy on the layer (-1: the "UI" layer), found or
    // built (root, camera, event camera, panel); a given transform's
    // hierarchy goes under it.
    static Ref<UIPanel> CreateUI(bool advanced3D, int32_t layer = -1);
    static Ref<UIPanel> CreateUI(const Ref<Transform>& transform, bool advanced3D, int32_t layer);
    // The middles of the view's left, top, right and bottom sides, or its
    // bottom-left, top-left, top-right and bottom-right corners, at a depth
    // (midway between the clip planes by default), in relativeTo's space when
    // given. The result is one shared array the next query overwrites.
    static OrvelEngine::Vector3* CameraEdgeMidpoints(const Ref<Camera>& camera,
                                                     const Ref<Transform>& relativeTo);
    static OrvelEngine::Vector3* CameraEdgeMidpoints(const Ref<Camera>& camera, float depth,
                                                     const Ref<Transform>& relativeTo);
    static OrvelEngine::Vector3* CameraWorldCorners(const Ref<Camera>& camera,
                                                    const Ref<Transform>& relativeTo);
    static OrvelEngine::Vector3* CameraWorldCorners(const Ref<Camera>& camera, float depth,
                                                    const Ref<Transform>& relativeTo);

private:
    static void SizeNewWidget(const Ref<UIWidget>& widget, int32_t depth);
    static Ref<calvex::String> ShortTypeNameOf(const calvex::ClassInfo* klass);
    static void InvokeOnEach(const Ref<calvex::ArrayBase>& components, const Ref<calvex::String>& method);
    static OrvelEngine::Vector3* CameraPoints(const Ref<Camera>& camera, float depth,
                                              const Ref<Transform>& relativeTo, bool corners);
};

template <class T> calvex::Ref<T> WidgetTools::CreateChildWith(const Ref<GameObject>& parent)
{
    Ref<GameObject> child = CreateChild(parent);
    child->set_name(ShortTypeName<T>());
    return child->template AddComponent<T>();
}

template <class T> calvex::Ref<T> WidgetTools::CreateChildWith(const Ref<GameObject>& parent, bool)
{
    return CreateChildWith<T>(parent);
}

template <class T> calvex::Ref<T> WidgetTools::CreateChildWidget(const Ref<GameObject>& parent)
{
    return CreateChildWidget<T>(parent, NextDepth(parent));
}

template <class T> calvex::Ref<T> WidgetTools::CreateChildWidget(const Ref<GameObject>& parent, int32_t depth)
{
    Ref<T> widget = CreateChildWith<T>(parent);
    SizeNewWidget(Ref<UIWidget>(widget.Get()), depth);
    return widget;
}

template <class T> calvex::Ref<T> WidgetTools::GetOrAddComponent(const Ref<GameObject>& object)
{
    Ref<T> found = object->template GetComponent<T>();
    return found.IsNull() ? object->template AddComponent<T>() : found;
}

template <class T> calvex::Ref<T> WidgetTools::FindUpward(const Ref<GameObject>& object)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())))
        return Ref<T>();
    Ref<T> found = object->template GetComponent<T>();
    for (Ref<Transform> t = object->get_transform()->get_parent(); found.IsNull() && !t.IsNull();
         t = t->get_parent())
        found = t->template GetComponent<T>();
    return found;
}

template <class T> calvex::Ref<T> WidgetTools::FindUpward(const Ref<Transform>& transform)
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(transform.Get())))
        return Ref<T>();
    return transform->template GetComponentInParent<T>();
}

template <class T> OrvelEngine::ArrayOf<T> WidgetTools::FindAllOfType()
{
    return OrvelEngine::Object::FindObjectsOfType<T>();
}

template <class T> calvex::Ref<calvex::String> WidgetTools::ShortTypeName()
{
    return ShortTypeNameOf(calvex::ClassOf<T>());
}

template <class T>
void WidgetTools::InvokeOnComponents(const Ref<GameObject>& object, const Ref<calvex::String>& method)
{
    if (object.IsNull())
        calvex::RaiseNullReference(nullptr);
    OrvelEngine::ArrayOf<T> found = object->template GetComponents<T>();
    InvokeOnEach(Ref<calvex::ArrayBase>(found.Get()), method);
}

template <class T>
void WidgetTools::InvokeOnHierarchy(const Ref<GameObject>& object, const Ref<calvex::String>& method)
{
    InvokeOnComponents<T>(object, method);
    Ref<Transform> transform = object->get_transform();
    const int32_t children = transform->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        InvokeOnHierarchy<T>(transform->GetChild(i)->get_gameObject(), method);
}
} // namespace WidgetKit
