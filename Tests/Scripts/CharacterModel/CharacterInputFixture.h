#pragma once

#include "Tests/Scripts/CharacterModel/SharedTilt.h"
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/ModelManager.h"

#include <cstdint>
#include <string>
#include <vector>

// A character whose gestures are recorded ("tap x y", "flick x y" to three
// places, "shake") instead of played: only the model base's constructor runs,
// so it needs no component, and the fixture gives it its plane, placement and
// model matrix.
class RecordingCharacter : public Puppet::CharacterModel
{
    CALVEX_CLASS(RecordingCharacter, Puppet::CharacterModel);

public:
    void Ctor();
    void OnTap(float x, float y) override;
    void OnFlick(float x, float y) override;
    void OnShake() override;
};

// The event camera's scene with the character library loaded, the camera
// tagged as the main one and named as the touch camera, and a fresh model
// manager; the manager, the debug switches, the shared tilt state and the
// model clock's override are restored afterwards.
class CharacterInputFixture : public EventCameraFixture
{
protected:
    using Vector3 = OrvelEngine::Vector3;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A recording character on a mesh of width × depth (x and z) on its own
    // object, turned a quarter about x to face the camera, at position with
    // scale; its model matrix maps a canvas of 800 × 600 as a load does.
    calvex::Ref<RecordingCharacter> Character(Vector3 position = {0.2f, -0.1f, 3.0f},
                                              Vector3 scale = {1.2f, 1.0f, 1.2f});
    // Made active in the manager, as its component's start and activation make it.
    void Activate(const calvex::Ref<RecordingCharacter>& character);
    // The screen point of quad point (s, t) on the character's plane.
    Vector3 ScreenOf(const calvex::Ref<RecordingCharacter>& character, float s, float t);
    // A script of the character library added to the object.
    template <class T>
    calvex::Ref<T> AddCharacterScript(const calvex::Ref<OrvelEngine::GameObject>& object,
                                      const char* className)
    {
        return calvex::Ref<T>(static_cast<T*>(AddLibraryScript(object, className)));
    }

    static std::vector<std::string> TakeGestures();

    static constexpr float kCanvasWidth = 800.0f;
    static constexpr float kCanvasHeight = 600.0f;

private:
    calvex::MObject* AddLibraryScript(const calvex::Ref<OrvelEngine::GameObject>& object,
                                      const char* className);

    calvex::Ref<Puppet::ModelManager> m_SavedManager;
    int64_t m_SavedOverride = 0;
    bool m_SavedFlags[3] = {};
    SharedTilt m_SavedTilt{};
};
