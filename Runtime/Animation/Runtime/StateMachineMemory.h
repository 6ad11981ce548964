#pragma once

#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>

// What one state machine of an animator controller remembers between
// updates: the current, next and last-left states, the running transition
// and the per-motion-set automatic weights. The controller's memory makes and
// drives it; a clip playable reads it for the event window of a looping state
// being left.
namespace trovant
{
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray; // per motion set, all 0 initially
    uint32_t m_CurrentStateIndex = 0;            // the constant's default state when made
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;            // in its list; -1 none
    int32_t m_TransitionSourceStateIndex = -1; // -1: the any-state list
    uint32_t m_TransitionType = 1;             // 1 normal, 2 passed an entry node, 4 passed an exit node
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f; // seconds per normalized unit; +infinity at speed 0
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f; // normalized time of the source state when the transition began
    float m_TransitionTime = 0.0f;      // progress, 0 to 1 and beyond
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    uint8_t m_InInterruptedTransition = 0;
    uint8_t m_InTransition = 0;
    uint8_t m_InDynamicTransition = 0;
    uint8_t m_ActiveGotoState = 0;
    uint8_t m_FixedTransition = 0;
    uint8_t m_PlayablesSwapPending = 0; // not stored
};
} // namespace trovant
