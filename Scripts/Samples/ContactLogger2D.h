#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Collision2D.h"

// The Physics2D sample's callback script, on each box and on the trigger
// strip: counts its fixed steps and logs every 2D collision message as
// "contact2d KIND NAME steps N x X y Y other OTHER ox OX oy OY contacts C
// normal NX NY velocity VX VY" (its own and the other collider's position,
// the first contact's normal) and every trigger message as "trigger2d KIND
// NAME steps N other OTHER". At frame 180 a box asks Physics2D.OverlapPoint
// what lies at its own centre and logs "touch NAME hit HIT" (HIT "none" when
// nothing does).
class ContactLogger2D : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ContactLogger2D, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    void FixedUpdate();
    void Update();
    void OnCollisionEnter2D(calvex::Ref<OrvelEngine::Collision2D> collision);
    void OnCollisionStay2D(calvex::Ref<OrvelEngine::Collision2D> collision);
    void OnCollisionExit2D(calvex::Ref<OrvelEngine::Collision2D> collision);
    void OnTriggerEnter2D(calvex::Ref<OrvelEngine::Collider2D> other);
    void OnTriggerStay2D(calvex::Ref<OrvelEngine::Collider2D> other);
    void OnTriggerExit2D(calvex::Ref<OrvelEngine::Collider2D> other);

private:
    void LogCollision(const char* kind, const calvex::Ref<OrvelEngine::Collision2D>& collision);
    void LogTrigger(const char* kind, const calvex::Ref<OrvelEngine::Collider2D>& other);

    int32_t m_Steps;
    int32_t m_Frames;
};
