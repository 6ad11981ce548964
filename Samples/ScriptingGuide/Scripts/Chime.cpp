/*
 * Start and Update both drive the game object's one AudioSource, looking it up anew at each use.
 */
#include "Chime.h"

#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Input/Input.h"

using namespace OrvelEngine;

namespace Guide
{
namespace
{
constexpr int32_t kSpace = 32; // key codes are the characters' codes for printable keys
} // namespace

void Chime::Start()
{
    get_gameObject()->GetComponent<AudioSource>()->Play();
}

void Chime::Update()
{
    // GetKeyDown is true only in the frame the key goes down, so holding space gives one ding.
    if (Input::GetKeyDown(kSpace) && !ding.IsNull())
        get_gameObject()->GetComponent<AudioSource>()->PlayOneShot(ding, 1.0f);
}

void Chime::Reflect(calvex::ClassBuilder<Chime>& r)
{
    r.Field("ding", &Chime::ding, calvex::FA::Public);
    r.Method("Start", &Chime::Start);
    r.Method<&Chime::Update>("Update");
}
} // namespace Guide
