/*
 * Gives the rest of the kit static helpers over the engine: sounds, switching and building object
 * trees, names and paths, messages, colours, files and the clipboard. Most calls stand alone; the
 * state kept between them is the sound volume, the last clip with its time, and the listener that
 * plays sounds. Exists guards many of them, because a reference can outlive the engine object
 * behind it. SaveFile and LoadFile share the same platform and name checks, so both reach the same
 * path for the same name.
 */
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/TextEditor.h"
#include "Scripts/EngineAPI/Math/Random.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using calvex::Ref;
using calvex::String;
using OrvelEngine::Application;
using OrvelEngine::AudioClip;
using OrvelEngine::AudioListener;
using OrvelEngine::AudioSource;
using OrvelEngine::Behaviour;
using OrvelEngine::Component;
using OrvelEngine::GameObject;
using OrvelEngine::Object;
using OrvelEngine::SendMessageOptions;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Either function may be null. Without a getter, the volume is whatever was last set, starting at
// 1.
SoundVolumeSource s_VolumeSource;
float s_SoundVolume = 1.0f;
// The time of the last call that was not dropped as a repeat, whether or not it was heard.
float s_LastSoundTime = 0.0f;
// Kept so that a sound does not search the scene while this listener is still active.
Ref<AudioListener> s_CachedListener;
Ref<AudioClip> s_LastSoundClip;

// The same clip is not started again within this many seconds.
constexpr float kSoundRepeatSeconds = 0.1f;
constexpr int32_t kOneShotPriority = 50;

// The object must be an engine Object, as the cast is not checked. A null native pointer marks one
// that is gone although the reference remains.
bool Exists(const calvex::MObject* object)
{
    return object != nullptr && static_cast<const Object*>(object)->GetNativePointer() != nullptr;
}

Ref<String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

// Takes the first active listener, else puts a new one on the main camera or, without one, on any
// camera found. With no camera the result is null. The camera may itself be inactive, so the
// caller tests the result again.
Ref<AudioListener> FindActiveListener()
{
    OrvelEngine::ArrayOf<AudioListener> listeners = Object::FindObjectsOfType<AudioListener>();
    for (uint32_t i = 0; !listeners.IsNull() && i < listeners->Length(); ++i)
        if (WidgetTools::GetActive(Ref<Behaviour>((*listeners)[i].Get())))
            return (*listeners)[i];
    Ref<OrvelEngine::Camera> camera = OrvelEngine::Camera::get_main();
    if (!Exists(camera.Get()))
        camera = Object::FindObjectOfType<OrvelEngine::Camera>();
    if (!Exists(camera.Get()))
        return Ref<AudioListener>();
    return camera->get_gameObject()->AddComponent<AudioListener>();
}

// A plain name of a file in the data folder, never a path out of it.
bool IsPlainFileName(const std::u16string_view name)
{
    // "save.dat" passes, while "a/b", ".." and an empty name do not.
    return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string_view::npos &&
           name.find(u'\\') == std::u16string_view::npos;
}

// The file's path in the data folder; empty, with the error logged, for a name that is not plain.
std::string DataFilePath(const Ref<String>& fileName)
{
    if (fileName.IsNull() || !IsPlainFileName(fileName->View()))
    {
        const std::string name = fileName.IsNull() ? std::string() : fileName->ToUtf8();
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::NewString(std::string_view(kNotAPlainFileName + name)).Get()));
        return std::string();
    }
    const std::string folder = Application::get_persistentDataPath()->ToUtf8();
    if (folder.empty())
    {
        // Without a data folder the name would be taken from the file system's root.
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::NewString(std::string_view(kNoDataFolder)).Get()));
        return std::string();
    }
    return folder + kPathSeparator + fileName->ToUtf8();
}
} // namespace

void WidgetTools::Reflect(calvex::ClassBuilder<WidgetTools>& r)
{
    r.StaticField("cachedListener", &s_CachedListener, calvex::FA::Private);
    r.StaticField("lastSoundClip", &s_LastSoundClip, calvex::FA::Private);
}

// The stored volume does not change here; the next GetSoundVolume picks up the new source's value.
void WidgetTools::InstallSoundVolumeSource(SoundVolumeSource source)
{
    s_VolumeSource = source;
}

float WidgetTools::GetSoundVolume()
{
    if (s_VolumeSource.get != nullptr)
        s_SoundVolume = s_VolumeSource.get();
    return s_SoundVolume;
}

void WidgetTools::SetSoundVolume(float volume)
{
    // An unchanged volume is not sent to the source again.
    if (volume == s_SoundVolume)
        return;
    s_SoundVolume = volume;
    if (s_VolumeSource.set != nullptr)
        s_VolumeSource.set(volume);
}

// Returns the source that plays the clip, or null when nothing is played: a quick repeat, a
// missing clip, a volume of 0.01 or less, or no active listener.
Ref<AudioSource> WidgetTools::PlaySound(const Ref<AudioClip>& clip, float volume, float pitch)
{
    const float now = OrvelEngine::Time::get_time();
    // A clip destroyed since is none, whatever its old number.
    const bool sameClip = Exists(s_LastSoundClip.Get()) &&
                          Object::AreEqual(Ref<Object>(clip.Get()), Ref<Object>(s_LastSoundClip.Get()));
    // A clip started at 2.00 is dropped at 2.05 and plays again at 2.12. A dropped call leaves the
    // stored time alone, so steady repeats cannot silence the clip for good.
    if (sameClip && now < s_LastSoundTime + kSoundRepeatSeconds)
        return Ref<AudioSource>();
    // Stored before the checks below, so a call that ends up silent also starts the repeat window.
    s_LastSoundClip = clip;
    s_LastSoundTime = now;
    volume *= GetSoundVolume();
    // Written as a negated test so that a volume that is not a number is turned away as well.
    if (!Exists(clip.Get()) || !(volume > 0.01f))
        return Ref<AudioSource>();
    if (!GetActive(Ref<Behaviour>(s_CachedListener.Get())))
        s_CachedListener = FindActiveListener();
    if (!GetActive(Ref<Behaviour>(s_CachedListener.Get())))
        return Ref<AudioSource>();
    Ref<GameObject> listenerObject = s_CachedListener->get_gameObject();
    // Later sounds use the same source on the listener's object, so priority and pitch are set on
    // every call and not left from the last one.
    Ref<AudioSource> source = GetOrAddComponent<AudioSource>(listenerObject);
    source->set_priority(kOneShotPriority);
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

bool WidgetTools::GetActive(const Ref<GameObject>& object)
{
    return Exists(object.Get()) && object->get_activeInHierarchy();
}

// The component must be enabled and its object active together with all its parents. Null or
// destroyed gives false.
bool WidgetTools::GetActive(const Ref<Behaviour>& behaviour)
{
    return Exists(behaviour.Get()) && behaviour->get_enabled() &&
           behaviour->get_gameObject()->get_activeInHierarchy();
}

bool WidgetTools::IsActive(const Ref<Behaviour>& behaviour)
{
    return GetActive(behaviour);
}

// Changes just the object's own flag and creates no panels. Unlike SetActive, it does not check
// the object, which must exist.
void WidgetTools::SetActiveSelf(const Ref<GameObject>& object, bool state)
{
    object->SetActive(state);
}

// Switching off touches one object, and its children keep their own flags for the next time it is
// switched on. A missing object is ignored.
void WidgetTools::SetActive(const Ref<GameObject>& object, bool state, bool compatibilityMode)
{
    if (!Exists(object.Get()))
        return;
    if (!state)
    {
        DeactivateObject(object->get_transform());
        return;
    }
    ActivateTree(object->get_transform(), compatibilityMode);
    // Comes last, when the tree is already active.
    CreatePanelsBelow(object->get_transform());
}

// In compatibility mode, children are switched on only if none of them is on already. With one on
// and one off, the second stays off; with both off, both go on, and the same rule then applies
// below each.
void WidgetTools::ActivateTree(const Ref<Transform>& transform, bool compatibilityMode)
{
    transform->get_gameObject()->SetActive(true);
    if (!compatibilityMode)
        return;
    const int32_t children = transform->get_childCount();
    for (int32_t i = 0; i < children; ++i)
        if (transform->GetChild(i)->get_gameObject()->get_activeSelf())
            return;
    for (int32_t i = 0; i < children; ++i)
        ActivateTree(transform->GetChild(i), true);
}

void WidgetTools::DeactivateObject(const Ref<Transform>& transform)
{
    transform->get_gameObject()->SetActive(false);
}

// The object's own flag is left alone. The child count is read on every pass, so children added or
// removed while switching are noticed.
void WidgetTools::SetChildrenActive(const Ref<GameObject>& object, bool state)
{
    Ref<Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (state)
            ActivateTree(transform->GetChild(i));
        else
            DeactivateObject(transform->GetChild(i));
}

// Without a parent the new object stays at the top of the scene with its defaults.
Ref<GameObject> WidgetTools::CreateChild(const Ref<GameObject>& parent)
{
    Ref<GameObject> child = calvex::New<GameObject>();
    if (Exists(parent.Get()))
    {
        Ref<Transform> transform = child->get_transform();
        // The parent comes first, because the local values that follow are relative to it.
        transform->set_parent(parent->get_transform());
        transform->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
        transform->set_localRotation(OrvelEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
        transform->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
        child->set_layer(parent->get_layer());
    }
    return child;
}

// Under a parent, the copy loses the prefab's own position, rotation and scale. The parent's layer
// goes to the copy's top object alone; SetLayerTree is the one that reaches the children.
Ref<GameObject> WidgetTools::CreateChild(const Ref<GameObject>& parent, const Ref<GameObject>& prefab)
{
    Ref<GameObject> copy = Object::CloneSingle(prefab);
    if (Exists(copy.Get()) && Exists(parent.Get()))
    {
        Ref<Transform> transform = copy->get_transform();
        transform->set_parent(parent->get_transform());
        transform->set_localPosition(Vector3{0.0f, 0.0f, 0.0f});
        transform->set_localRotation(OrvelEngine::Quaternion{0.0f, 0.0f, 0.0f, 1.0f});
        transform->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
        copy->set_layer(parent->get_layer());
    }
    return copy;
}

// An object with no parent is its own root. The object must exist.
Ref<GameObject> WidgetTools::GetRoot(const Ref<GameObject>& object)
{
    Ref<Transform> top = object->get_transform();
    for (Ref<Transform> up = top->get_parent(); !up.IsNull(); up = up->get_parent())
        top = up;
    return top->get_gameObject();
}

// The walk starts at child itself, so a transform counts as its own descendant. Either one missing
// gives false.
bool WidgetTools::IsDescendant(const Ref<Transform>& parent, const Ref<Transform>& child)
{
    if (!Exists(parent.Get()) || !Exists(child.Get()))
        return false;
    for (Ref<Transform> t = child; !t.IsNull(); t = t->get_parent())
        if (t.Get() == parent.Get())
            return true;
    return false;
}

// Works together with SetLayerBelow, each calling the other one level down until an object has no
// children.
void WidgetTools::SetLayerTree(const Ref<GameObject>& object, int32_t layer)
{
    object->set_layer(layer);
    SetLayerBelow(object->get_transform(), layer);
}

void WidgetTools::SetLayerBelow(const Ref<Transform>& transform, int32_t layer)
{
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerTree(transform->GetChild(i)->get_gameObject(), layer);
}

// Builds the path from the object upwards, putting each parent's name in front: Button, then
// Panel/Button, then Root/Panel/Button. A missing object gives an empty text.
Ref<String> WidgetTools::GetHierarchyPath(const Ref<GameObject>& object)
{
    if (!Exists(object.Get()))
        return Text("");
    std::u16string path(object->get_name()->View());
    for (Ref<Transform> up = object->get_transform()->get_parent(); !up.IsNull(); up = up->get_parent())
    {
        std::u16string name(up->get_name()->View());
        path = name + u'/' + path;
    }
    return calvex::NewString(std::u16string_view(path));
}

Ref<String> WidgetTools::ShortTypeNameOf(const calvex::ClassInfo* klass)
{
    const std::string name = calvex::FullNameOf(klass);
    // The match must be at the start of the name, and only the first prefix that fits is removed.
    // A name with neither is returned whole.
    for (std::string_view prefix : {std::string_view(kKitTypePrefix), std::string_view(kEngineTypePrefix)})
        if (name.rfind(prefix, 0) == 0)
            return calvex::NewString(std::string_view(name).substr(prefix.size()));
    return calvex::NewString(std::string_view(name));
}

Ref<String> WidgetTools::GetShortTypeName(const Ref<calvex::MObject>& object)
{
    return object.IsNull() ? Text(kNoObjectName) : ShortTypeNameOf(object->GetClass());
}

// Keeps the part of the class name after its last slash, so "A/B" with method "Run" becomes B, the
// separator and Run. An empty or null method leaves the class name alone.
Ref<String> WidgetTools::GetCallbackName(const Ref<calvex::MObject>& object, const Ref<String>& method)
{
    if (object.IsNull())
        return Text(kNoObjectName);
    std::string name = calvex::FullNameOf(object->GetClass());
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0)
        name = name.substr(slash + 1);
    if (!method.IsNull() && method->Length() > 0)
        name += kPathSeparator + method->ToUtf8();
    return calvex::NewString(std::string_view(name));
}

void WidgetTools::Destroy(const Ref<Object>& object)
{
    if (!Exists(object.Get()))
        return;
    Ref<Object> target = object;
    // A transform stands for its whole object, so the object is destroyed in its place.
    if (calvex::IsInstanceOf(object.Get(), calvex::ClassOf<Transform>()))
        target = Ref<Object>(static_cast<Transform*>(object.Get())->get_gameObject().Get());
    // Outside play mode the object goes at once, without being detached first.
    if (!Application::get_isPlaying())
    {
        Object::DestroyImmediate(target);
        return;
    }
    // Detached first, so that the parent no longer counts it, even if the destruction itself takes
    // effect later. A loop over the parent's children must allow for the count going down.
    if (calvex::IsInstanceOf(target.Get(), calvex::ClassOf<GameObject>()))
        static_cast<GameObject*>(target.Get())->get_transform()->set_parent(Ref<Transform>());
    Object::Destroy(target);
}

// Unlike Destroy, this neither swaps a transform for its object nor detaches anything, and it
// picks the immediate way by running in the editor, not by play mode.
void WidgetTools::DestroyNow(const Ref<Object>& object)
{
    if (!Exists(object.Get()))
        return;
    if (Application::get_isEditor())
        Object::DestroyImmediate(object);
    else
        Object::Destroy(object);
}

// Reaches the objects that the search returns. Those with nothing to receive the message are
// passed over without an error.
void WidgetTools::SendToAll(const Ref<String>& message)
{
    OrvelEngine::ArrayOf<GameObject> all = Object::FindObjectsOfType<GameObject>();
    for (uint32_t i = 0; !all.IsNull() && i < all->Length(); ++i)
        (*all)[i]->SendMessage(message, SendMessageOptions::DontRequireReceiver);
}

void WidgetTools::SendToAll(const Ref<String>& message, const Ref<calvex::MObject>& argument)
{
    OrvelEngine::ArrayOf<GameObject> all = Object::FindObjectsOfType<GameObject>();
    for (uint32_t i = 0; !all.IsNull() && i < all->Length(); ++i)
        (*all)[i]->SendMessage(message, argument, SendMessageOptions::DontRequireReceiver);
}

// The array must hold object references, as the cast is not checked, and neither argument may be
// null. Empty entries and components whose class has no such method are skipped.
void WidgetTools::InvokeOnEach(const Ref<calvex::ArrayBase>& components, const Ref<String>& method)
{
    const std::string name = method->ToUtf8();
    const auto& each = *static_cast<calvex::Array<Ref<calvex::MObject>>*>(components.Get());
    for (uint32_t i = 0; i < each.Length(); ++i)
    {
        calvex::MObject* component = each[i].Get();
        if (component == nullptr)
            continue;
        // Looked up for each component, since the array can mix classes. The empty list asks for a
        // method without parameters, which is why the call passes no arguments.
        const calvex::MethodInfo* found =
            calvex::FindMethodWithFlags(component->GetClass(), name, {}, calvex::BindingFlags::AnyInstance);
        // Called through its thunk, so that what the method raises reaches the caller.
        if (found != nullptr)
            found->thunk(found, component, nullptr);
    }
}

OrvelEngine::Vector3 WidgetTools::RoundVector(Vector3 value)
{
    return Vector3{WidgetMath::Round(value.x), WidgetMath::Round(value.y), WidgetMath::Round(value.z)};
}

// Multiplies the colour by its alpha: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). Applying it
// twice darkens a translucent colour again, so it belongs at one point of the path.
OrvelEngine::Color WidgetTools::ApplyPMA(OrvelEngine::Color color)
{
    if (color.a != 1.0f)
    {
        color.r *= color.a;
        color.g *= color.a;
        color.b *= color.a;
    }
    return color;
}

calvex::Ref<calvex::String> WidgetTools::EncodeColor(OrvelEngine::Color color)
{
    return WidgetText::EncodeColorRGB(color);
}

// Reads the colour starting at offset. The text must not be null.
OrvelEngine::Color WidgetTools::ParseColor(const Ref<calvex::String>& text, int32_t offset)
{
    return WidgetText::ParseColorRGB(text->View(), offset);
}

calvex::Ref<calvex::String> WidgetTools::StripSymbols(const Ref<calvex::String>& text)
{
    return WidgetText::StripSymbols(text);
}

int32_t WidgetTools::RandomInclusive(int32_t min, int32_t max)
{
    // Equal bounds return without using up a random draw. Otherwise 1 and 6 become a range from 1
    // to 7, whose top is never drawn.
    if (min == max)
        return min;
    // The draw excludes its top; the int range's top is kept out rather than overflowing.
    return OrvelEngine::Random::Range(min, max < std::numeric_limits<int32_t>::max() ? max + 1 : max);
}

OrvelEngine::Vector2 WidgetTools::GetScreenSize()
{
    return Vector2{static_cast<float>(OrvelEngine::Screen::get_width()),
                   static_cast<float>(OrvelEngine::Screen::get_height())};
}

// Asked first by both file methods, so on the two excluded platforms they give up before looking
// at the name or logging anything.
bool WidgetTools::CanUseFiles()
{
    const int32_t platform = Application::get_platform();
    return platform != 3 && platform != 5;
}

bool WidgetTools::SaveFile(const Ref<String>& fileName, const Ref<calvex::Array<uint8_t>>& bytes)
{
    if (!CanUseFiles())
        return false;
    const std::string path = DataFilePath(fileName);
    if (path.empty())
        return false;
    // Null bytes mean delete, and the result is true even if there was no file. An array of length
    // 0 is different: it writes an empty file.
    if (bytes.IsNull())
    {
        std::remove(path.c_str());
        return true;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    const std::string temporary = path + kSavingSuffix;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->Elements()),
                  static_cast<std::streamsize>(bytes->Length()));
        // Closed before the test, because the last buffered bytes are written only now and may
        // still fail.
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            OrvelEngine::Debug::LogError(
                Ref<calvex::MObject>(calvex::NewString(std::string_view(kFileNotWritten + path)).Get()));
            return false;
        }
    }
    // The stream is closed by this point. If the rename fails, the temporary file is removed and
    // the caller gets false.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::NewString(std::string_view(kFileNotWritten + path)).Get()));
        return false;
    }
    return true;
}

// Null covers an excluded platform, a refused name and a file that cannot be opened; the last is
// not logged, so a first run without a file stays quiet. An empty file gives an array of length 0.
Ref<calvex::Array<uint8_t>> WidgetTools::LoadFile(const Ref<String>& fileName)
{
    if (!CanUseFiles())
        return Ref<calvex::Array<uint8_t>>();
    const std::string path = DataFilePath(fileName);
    if (path.empty())
        return Ref<calvex::Array<uint8_t>>();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Ref<calvex::Array<uint8_t>>();
    const std::vector<char> content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(content.size()));
    std::copy(content.begin(), content.end(), bytes->Elements());
    return bytes;
}

// Reaches the clipboard through a text editor made for this one call: it pastes into it and
// returns what arrived.
Ref<String> WidgetTools::GetClipboard()
{
    Ref<OrvelEngine::TextEditor> editor = calvex::New<OrvelEngine::TextEditor>();
    editor->Paste();
    return editor->get_text();
}

void WidgetTools::SetClipboard(const Ref<String>& text)
{
    Ref<OrvelEngine::TextEditor> editor = calvex::New<OrvelEngine::TextEditor>();
    // The text goes in first, because Copy takes it from the editor.
    editor->set_content(calvex::New<OrvelEngine::GUIContent>(text));
    editor->OnFocus();
    editor->Copy();
}

void WidgetTools::NoteModified(const Ref<Object>&)
{
}
} // namespace WidgetKit
