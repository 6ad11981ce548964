#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Transfer/ObjectTransfer.h"

// The base of the singleton settings and service objects held by slot in the
// ManagerTable. A destroyed manager clears every slot that still holds it.
class GameManager : public Object
{
public:
    static constexpr int32_t kClassID = 9;

    GameManager(int32_t label, CreationMode mode) : Object(label, mode) {}
    ~GameManager() override = default;

    void PrepareForDestroy() override;
    int32_t GetClassID() const override { return kClassID; }

    // Called at quit for the managers of the two networking slots.
    virtual void OnQuit() {}
    // Called once per frame by the player loop for the two networking slots.
    virtual void NetworkUpdate() {}

    // A manager's own part is empty; concrete managers add their fields.
    template <typename TransferFunction> void Transfer(TransferFunction&) {}
};

// Project-wide managers, loaded from "globalgamemanagers" (class 6, abstract).
class GlobalGameManager : public GameManager
{
public:
    static constexpr int32_t kClassID = 6;

    GlobalGameManager(int32_t label, CreationMode mode) : GameManager(label, mode) {}
    ~GlobalGameManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // The registered class name, for example "TagManager".
    const char* GetName() const override { return Object::ClassNameOfID(GetClassID()); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// Per-scene managers, installed in the level slots by scene loads (class 3, abstract).
class LevelGameManager : public GameManager
{
public:
    static constexpr int32_t kClassID = 3;

    LevelGameManager(int32_t label, CreationMode mode) : GameManager(label, mode) {}
    ~LevelGameManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    const char* GetName() const override { return Object::ClassNameOfID(GetClassID()); }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GameManager::Transfer(transfer);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()
};

// Register the abstract manager bases (and their own bases first).
void RegisterClass_GameManager();
void RegisterClass_GlobalGameManager();
void RegisterClass_LevelGameManager();

// The player always plays: code with an editing path takes the playing one.
bool IsPlayModeActive();
