#pragma once

#include "Runtime/BaseClasses/GameManager.h"

// The master-server interface (manager slot 14). Until networking arrives it has nothing to
// disconnect or process: its quit and per-frame calls do nothing.
class MasterServerInterface : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 155;

    MasterServerInterface(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~MasterServerInterface() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void OnQuit() override {}
    void NetworkUpdate() override {}

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

void RegisterClass_MasterServerInterface();
