/*
 * Lends square render textures to the mask passes and keeps them in slots stamped with the frame
 * of their last use. The first request of a new frame clears out stale slots; each request then
 * takes over a texture from the frame before, or borrows a new one from the engine. The stamp
 * drives everything: it tells whether a slot is empty, free to reuse, already handed out or stale.
 */
#include "Scripts/CharacterModel/Drawing/MaskTexturePool.h"

#include "Scripts/CharacterModel/Runtime/PuppetRuntime.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Core/Time.h"

namespace Puppet
{
namespace
{
using OrvelEngine::RenderTexture;

constexpr int32_t kBilinear = 1;
// Frames a texture may go unasked before it goes back to the engine.
constexpr int32_t kFramesKept = 2;

// Asks through the engine's object comparison rather than the reference's own IsNull.
bool IsAlive(const calvex::Ref<RenderTexture>& texture)
{
    return OrvelEngine::Object::AreNotEqual(texture, nullptr);
}
} // namespace

calvex::Ref<calvex::List<calvex::Ref<MaskTextureSlot>>> MaskTexturePool::s_Slots;
int32_t MaskTexturePool::s_LastFrame = -1;
int32_t MaskTexturePool::s_InUse = 0;

void MaskTextureSlot::Reflect(calvex::ClassBuilder<MaskTextureSlot>& r)
{
    r.Field("texture", &MaskTextureSlot::texture, calvex::FA::Public);
    r.Field("lastFrame", &MaskTextureSlot::lastFrame, calvex::FA::Public);
    r.Method(".ctor", &MaskTextureSlot::Ctor);
}

void MaskTextureSlot::Ctor()
{
    // A new slot starts out empty, so it looks the same to the pool as one whose texture was given
    // back.
    lastFrame = kEmpty;
}

void MaskTexturePool::Reflect(calvex::ClassBuilder<MaskTexturePool>& r)
{
    r.StaticField("slots", &MaskTexturePool::s_Slots, calvex::FA::Private);
    r.StaticField("lastFrame", &MaskTexturePool::s_LastFrame, calvex::FA::Private);
    r.StaticField("inUse", &MaskTexturePool::s_InUse, calvex::FA::Private);
    r.Method("GetMaskTexture", &MaskTexturePool::GetMaskTexture);
    r.Method("Acquire", &MaskTexturePool::Acquire);
    r.Method("ReleaseAll", &MaskTexturePool::ReleaseAll);
    r.Property("InUse", &MaskTexturePool::get_InUse);
}

calvex::Ref<RenderTexture> MaskTexturePool::GetMaskTexture()
{
    return Acquire(OrvelEngine::Time::get_frameCount());
}

calvex::Ref<RenderTexture> MaskTexturePool::Acquire(int32_t frame)
{
    if (s_Slots.IsNull())
        s_Slots = calvex::List<calvex::Ref<MaskTextureSlot>>::New();
    // The clean-up runs once per frame number, however many models ask in that frame.
    if (frame != s_LastFrame)
    {
        s_LastFrame = frame;
        ReleaseStale(frame);
    }
    for (int32_t i = 0; i < s_Slots->Count(); ++i)
    {
        MaskTextureSlot& slot = *s_Slots->At(i);
        // Matches only a slot used in the previous frame and not yet in this one. If two models
        // used slots 0 and 1 in frame 10, the first request of frame 11 stamps slot 0 with 11; the
        // second then fails on it, as 11 + 1 is not 11, and takes slot 1.
        if (slot.lastFrame + 1 == frame && IsAlive(slot.texture))
        {
            slot.lastFrame = frame;
            return slot.texture;
        }
    }
    const int32_t size = PuppetRuntime::GetMaskTextureSize();
    calvex::Ref<RenderTexture> texture = RenderTexture::GetTemporary(size, size, 0, 0, 0, 1);
    // No slot is filled and the count stays as it was, so a failed borrow leaves nothing to undo.
    if (!IsAlive(texture))
        return nullptr;
    texture->set_filterMode(kBilinear);
    calvex::Ref<MaskTextureSlot> slot = FreeSlot();
    slot->texture = texture;
    slot->lastFrame = frame;
    ++s_InUse;
    return texture;
}

void MaskTexturePool::ReleaseStale(int32_t frame)
{
    for (int32_t i = 0; i < s_Slots->Count(); ++i)
    {
        MaskTextureSlot& slot = *s_Slots->At(i);
        // The empty test is needed because kEmpty is so far back that an empty slot would look
        // stale and be counted down again. A texture last used in frame 10 is kept in frame 11 and
        // released in frame 12.
        if (slot.lastFrame == MaskTextureSlot::kEmpty || frame - slot.lastFrame < kFramesKept)
            continue;
        if (IsAlive(slot.texture))
            RenderTexture::ReleaseTemporary(slot.texture);
        // The slot itself stays in the list, and it is emptied even when its texture is no longer
        // alive.
        slot.texture = nullptr;
        slot.lastFrame = MaskTextureSlot::kEmpty;
        --s_InUse;
    }
}

// An emptied slot is filled again before the list grows, so a model drawn
// every few frames does not lengthen it without end.
calvex::Ref<MaskTextureSlot> MaskTexturePool::FreeSlot()
{
    for (int32_t i = 0; i < s_Slots->Count(); ++i)
        if (s_Slots->At(i)->lastFrame == MaskTextureSlot::kEmpty)
            return s_Slots->At(i);
    s_Slots->Add(calvex::New<MaskTextureSlot>());
    return s_Slots->At(s_Slots->Count() - 1);
}

void MaskTexturePool::ReleaseAll()
{
    if (!s_Slots.IsNull())
        for (int32_t i = 0; i < s_Slots->Count(); ++i)
        {
            MaskTextureSlot& slot = *s_Slots->At(i);
            if (IsAlive(slot.texture))
                RenderTexture::ReleaseTemporary(slot.texture);
        }
    // Dropping the list along with the frame number and count puts the pool back in its starting
    // state; the next Acquire makes a new list.
    s_Slots = nullptr;
    s_LastFrame = -1;
    s_InUse = 0;
}
} // namespace Puppet
