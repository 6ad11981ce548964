#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Transfer/ReadPass.h"

#include <compare>
#include <map>

class GameObject;
ORVEL_PPTR_TYPE_NAME(GameObject, "GameObject")

// The GUID of a prefab asset, four words compared in order.
struct NetworkPrefabGUID
{
    uint32_t data[4] = {};

    static const char* GetTypeString() { return "GUID"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator==(const NetworkPrefabGUID&, const NetworkPrefabGUID&) = default;
    friend auto operator<=>(const NetworkPrefabGUID& a, const NetworkPrefabGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] <=> b.data[i];
        return std::strong_ordering::equal;
    }
};

// The network manager (manager slot 13). Its settings: the log level (0 errors,
// 1 also information, 2 everything), the state sends per second and the
// prefabs network instantiation finds by GUID (a GUID stored twice keeps its
// first prefab). Until the connections arrive its quit and per-frame calls
// do nothing.
class NetworkManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 149;

    NetworkManager(int32_t label, CreationMode mode) : GlobalGameManager(label, mode) {}
    ~NetworkManager() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void OnQuit() override {}
    void NetworkUpdate() override {}
    void Reset() override;

    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(float rate) { m_Sendrate = rate; }
    using PrefabTable = std::map<NetworkPrefabGUID, PPtr<GameObject>>;
    const PrefabTable& GetAssetToPrefab() const { return m_AssetToPrefab; }
    PrefabTable& GetAssetToPrefab() { return m_AssetToPrefab; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        GlobalGameManager::Transfer(transfer);
        transfer.Transfer(m_DebugLevel, "m_DebugLevel");
        transfer.Transfer(m_Sendrate, "m_Sendrate");
        if constexpr (kIsReadPass<TransferFunction>)
            m_AssetToPrefab.clear();
        transfer.Transfer(m_AssetToPrefab, "m_AssetToPrefab", 1);
    }
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    int32_t m_DebugLevel = 0;
    float m_Sendrate = 15.0f;
    PrefabTable m_AssetToPrefab;
};

void RegisterClass_NetworkManager();
