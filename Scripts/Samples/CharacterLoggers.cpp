/*
 * Writes per-frame animation state and bone poses to the sample log and fires one jump trigger at
 * a chosen frame. Both scripts count their own calls, starting from zero in Ctor and incrementing
 * before use, and log from LateUpdate so that each line shows the state after the frame's
 * evaluation.
 */
#include "Scripts/Samples/CharacterLoggers.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Animation/Animator.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Samples/SampleBoneLog.h"
#include "Scripts/Samples/SampleLog.h"

using calvex::Ref;
using OrvelEngine::Animator;

void CharacterJumper::Ctor()
{
    m_UpdateFrames = 0;
    m_LateFrames = 0;
    jumpFrame = 60;
    OrvelEngine::MonoBehaviour::Ctor();
}

void CharacterJumper::Update()
{
    // Counted on every call, so the trigger is set in one Update only: with 60 it is the 60th,
    // while 0 or a negative value is already passed at the first call.
    if (++m_UpdateFrames != jumpFrame)
        return;
    Ref<Animator> animator = get_gameObject()->GetComponent<Animator>();
    if (animator)
        animator->SetTrigger(calvex::NewString("Jump"));
}

void CharacterJumper::LateUpdate()
{
    // Counted before the animator check, so frames without an animator still advance the number of
    // later lines.
    ++m_LateFrames;
    Ref<Animator> animator = get_gameObject()->GetComponent<Animator>();
    if (!animator)
        return;
    const OrvelEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // Nine significant digits are enough to tell any two floats apart.
    SampleLog::Log(Format("animator state frame %d %s time %.9g dt %.9g full %d short %d normalized %.9g "
                          "length %.9g",
                          m_LateFrames, get_gameObject()->get_name()->ToUtf8().c_str(),
                          double(OrvelEngine::Time::get_time()), double(OrvelEngine::Time::get_deltaTime()),
                          info.get_fullPathHash(), info.get_shortNameHash(),
                          double(info.get_normalizedTime()), double(info.get_length())));
}

void CharacterJumper::Reflect(calvex::ClassBuilder<CharacterJumper>& r)
{
    r.Field("m_UpdateFrames", &CharacterJumper::m_UpdateFrames, calvex::FA::Private);
    r.Field("m_LateFrames", &CharacterJumper::m_LateFrames, calvex::FA::Private);
    // Registered as Public although the C++ member is private, so reflection and C++ give it
    // different access.
    r.Field("jumpFrame", &CharacterJumper::jumpFrame, calvex::FA::Public);
    r.Method(".ctor", &CharacterJumper::Ctor);
    r.Method<&CharacterJumper::Update>("Update");
    r.Method<&CharacterJumper::LateUpdate>("LateUpdate");
}

void CharacterBoneLogger::Ctor()
{
    m_Frames = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void CharacterBoneLogger::LateUpdate()
{
    ++m_Frames;
    LogLocalTransformsBelow("animator bone", m_Frames, get_transform(),
                            get_gameObject()->get_name()->ToUtf8());
}

void CharacterBoneLogger::Reflect(calvex::ClassBuilder<CharacterBoneLogger>& r)
{
    r.Field("m_Frames", &CharacterBoneLogger::m_Frames, calvex::FA::Private);
    r.Method(".ctor", &CharacterBoneLogger::Ctor);
    r.Method<&CharacterBoneLogger::LateUpdate>("LateUpdate");
}
