#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Delegate.h"
#include "Platform/Calvex/Random.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Character/ModelTouchController.h"
#include "Scripts/CharacterModel/Framework/IModelSetting.h"
#include "Scripts/CharacterModel/Framework/ModelBase.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"

#include <cstdint>

// The game's character: a model base that loads its setting and every file it
// names from one resource folder and, each frame, plays the main motions by
// priority (0 none, 1 idle, 2 normal, 3 forced), the eye blink, expressions,
// the face turned towards the finger, an idle sway and breathing, the device
// tilt, physics, lip sync and pose. When the main queue is empty it announces
// the empty line and picks the next motion by the idle rules of the game's
// character number (CharacterGameServices). A motion's voice plays on the
// component's audio source and its line (the text of the key after the
// voice's last kVoiceKeySeparator) is announced through the static speech
// event; a voice without a key plays unannounced. A motion file that does not
// load is logged and releases its reserved priority. Taps on the head change
// the expression, on the body start a tap motion; flicks on the head and
// shakes start their groups. It draws on the X-Z plane of its component's
// mesh (a model without a model matrix is not drawn). Construction needs the
// component with a MeshFilter and its shared mesh. Main thread only.
namespace Puppet
{
class CharacterModelComponent;

class CharacterModel : public ModelBase
{
    CALVEX_CLASS(CharacterModel, ModelBase);

public:
    using SpeechHandler = calvex::Delegate<void(Text)>;
    static constexpr int32_t kPriorityNone = 0;
    static constexpr int32_t kPriorityIdle = 1;
    static constexpr int32_t kPriorityNormal = 2;
    static constexpr int32_t kPriorityForced = 3;
    // Seconds from a component's start or activation to the first idle choice.
    static constexpr float kFirstIdleDelay = 2.0f;

    calvex::Ref<CharacterModelComponent> component;
    calvex::Ref<ModelTouchController> touchController;
    Text modelDirectory;
    calvex::Ref<IModelSetting> setting;
    OrvelEngine::Matrix4x4 drawMatrix;
    // Scene time (seconds since the scene loaded) at which the next period-chosen idle is due.
    float nextIdleTime;
    calvex::Ref<OrvelEngine::AudioSource> audioSource;
    calvex::Ref<calvex::Random> random;
    OrvelEngine::Bounds meshBounds;

    static inline SpeechHandler speechEvent;

    // The audio source argument is not used: the component's object's source plays.
    void Ctor(calvex::Ref<CharacterModelComponent> owner, calvex::Ref<OrvelEngine::AudioSource> source);
    void Ctor(calvex::Ref<CharacterModelComponent> owner);

    void LoadSetting(Text directory, Text file);
    void Update();
    // Sets the draw matrix (component's transform x mesh scale x quarter turn about x x model matrix).
    void Draw();
    // The queue entry's number, or -1 when nothing started.
    int32_t StartMotion(Text group, int32_t index, int32_t priority);
    int32_t StartRandomMotion(Text group, int32_t priority);
    void StopAllMotions();
    // Due after the game's idle interval.
    void ResetIdleTimer();
    void DelayIdle();
    void SetExpression(Text name);
    void SetRandomExpression();
    // View coordinates (-1..1, y up).
    bool HitTest(Text areaName, float x, float y);
    virtual void OnTap(float x, float y);
    virtual void OnFlick(float x, float y);
    virtual void OnShake();
    void TouchBegan(float x, float y, float z);
    void TouchMoved(float x, float y, float z);
    void TouchEnded(float x, float y, float z);
    // Replaces what the source plays; logged (always) without a source.
    void PlaySound(calvex::Ref<OrvelEngine::AudioClip> clip);
    void DrawHitAreas();
    OrvelEngine::Bounds GetMeshBounds() const { return meshBounds; }

    static void AddSpeechHandler(SpeechHandler handler);
    static void RemoveSpeechHandler(SpeechHandler handler);

    // The key a voice name carries (null without one), and the resource name of
    // a voice (the name without its extension).
    static Text SpeechKeyOf(const Text& soundName);
    static Text SoundResourceOf(const Text& soundName);

private:
    void ChooseIdleMotion();
    void ChooseFirstCharacterIdle(float now);
    void ChooseSecondCharacterIdle(float now);
    void BindParameters();
    void ApplyFaceAndSway(int64_t timeMillis);
    void AnnounceSpeech(const Text& soundName);
    calvex::Ref<PuppetMotion> MotionFor(const Text& group, int32_t index, const Text& file);
    Text InDirectory(const Text& file) const;

    // The model's indexes of the parameters the frame drives, looked up at its first frame.
    calvex::Ref<calvex::Array<int32_t>> paramIndexes;
};
} // namespace Puppet
