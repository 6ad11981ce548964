#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// The global manager the analytics client's device-identifier calls belong to
// (class 303, manager slot 21); it holds no data.
class OrvelAnalyticsManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 303;

    OrvelAnalyticsManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~OrvelAnalyticsManager() override = default;

    int32_t GetClassID() const override { return kClassID; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

void RegisterClass_OrvelAnalyticsManager();
