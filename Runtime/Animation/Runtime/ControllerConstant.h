#pragma once

#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/ConstantRef.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/StateMachineConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayConstant.h"
#include "Runtime/Serialize/OffsetPtr.h"

#include <cstdint>
#include <string>

// The compiled form of an animator controller as its playable reads it:
// layers, each naming a state machine and the motion set it drives there,
// the state machines, the parameters' layout and their default values. A
// read-only relocatable block (Transfer members are the blob passes); a
// constant read from a file is used only after ValidateControllerConstant
// accepts it, since every index inside it is trusted by the update.
namespace trovant
{

constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

enum LayerBlendingMode : int32_t
{
    kLayerOverride = 0,
    kLayerAdditive = 1,
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = kNoStateMachine;
    uint32_t m_StateMachineMotionSetIndex = 0; // 0 owns its machine; k > 0 a synchronized layer on set k
    HumanPoseMask m_BodyMask;
    int32_t m_LayerBlendingMode = kLayerOverride;
    float m_DefaultWeight = 0.0f;
    uint8_t m_IKPass = 0;
    uint8_t m_SyncedLayerAffectsTiming = 0;
    uint32_t m_NameID = 0; // CRC-32 of the layer's name
    uint32_t m_TransformMaskCount = 0;
    OffsetPtr<uint32_t> m_TransformMask; // CRC-32 of each transform path the layer animates; none = all

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        for (uint32_t& word : m_BodyMask.m_Words)
            transfer.Transfer(word, "m_BodyMask");
        transfer.Transfer(m_LayerBlendingMode, "m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        transfer.Transfer(m_NameID, "m_NameID");
        transfer.TransferBlobArray(m_TransformMaskCount, m_TransformMask, "m_TransformMask");
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<ConstantRef<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<ConstantRef<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    const LayerConstant& Layer(uint32_t i) const { return *m_LayerArray[i].Get(); }
    const StateMachineConstant& StateMachine(uint32_t i) const { return *m_StateMachineArray[i].Get(); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferBlobArray(m_LayerCount, m_LayerArray, "m_LayerArray");
        transfer.TransferBlobArray(m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray");
        transfer.TransferOffsetPtr(m_Values, "m_Values");
        transfer.TransferOffsetPtr(m_DefaultValues, "m_DefaultValues");
    }
};

// Frees the layer and state-machine pointer arrays and the record, not the
// layers and machines they list; null does nothing.
void DestroyControllerConstant(ControllerConstant* constant, memory::Allocator& allocator);

// Whether every count and index inside the constant is sound for a controller
// of clipCount clips: parameters of controller kinds inside their sections,
// defaults of that layout, layers on existing machines and motion sets, every
// machine driven by a layer on motion set 0, default states, destinations and
// node identifiers, tree indices and counts per motion set, child indices
// after their node, blend data sized to the children, clip indices, and no
// chain of entry and exit nodes that loops. On refusal, message says why.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, std::string& message);

// "ControllerConstant" data of an older form names the layer list m_HumanLayerCount and m_HumanLayerArray.
void RegisterControllerConstantRenames();

} // namespace trovant
