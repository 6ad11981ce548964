#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <array>

// The engine's pointer messages to scripts: once a frame (DoSendMouseEvents,
// called by the player loop) the mouse position is tested through every
// camera, lowest first, for a GUI element of the camera's GUI layer, a 3D
// collider and a 2D collider; the game object found for each of these three
// slots gets the messages of MouseMessages.h from mouse button 0 and from
// what was under the pointer the frame before. A later camera overrides an
// earlier one; one that clears colour and finds nothing hides the collider
// hits below it. Main thread only.
namespace OrvelEngine
{
// One slot's hit: the game object that gets the messages and the camera it
// was seen through. Empty: both null.
struct MouseHit
{
    calvex::Ref<GameObject> target;
    calvex::Ref<Camera> camera;

    // Both alive (a destroyed object counts as null).
    bool IsValid() const;
    // Same target and camera under engine-object equality: two empty hits
    // match, and a destroyed object matches null.
    static bool Matches(const MouseHit& a, const MouseHit& b);
    // The message to the target, no receiver required; valid hits only.
    void SendMessage(const char* name) const;
};
static_assert(sizeof(MouseHit) == 16);

class SendMouseEvents : public calvex::MObject
{
    CALVEX_CLASS(SendMouseEvents, calvex::MObject);

public:
    static constexpr int32_t kSlotCount = 3; // GUI element, 3D collider, 2D collider
    using Hits = std::array<MouseHit, kSlotCount>;

    // One dispatch; a non-zero argument skips cameras that draw into a texture.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    // The GUI used the mouse this frame: the next dispatch tests nothing.
    static void SetMouseMoved();

    // The state carried between dispatches, for tests and tools that read it.
    static const Hits& LastHits() { return s_LastHits; }
    static const Hits& PressHits() { return s_PressHits; }
    static const ArrayOf<Camera>& CameraBuffer() { return s_CameraBuffer; }

private:
    // Mouse button 0 this frame: gone down, held (down included).
    struct ButtonState
    {
        bool down;
        bool held;
    };
    static void StaticInit();
    static void SendHitEvents(int32_t slot, const MouseHit& hit, ButtonState button);

    static inline bool s_MouseUsed = false;
    static inline Hits s_LastHits;
    static inline Hits s_PressHits;
    static inline Hits s_CurrentHits;
    static inline ArrayOf<Camera> s_CameraBuffer;
};
} // namespace OrvelEngine
