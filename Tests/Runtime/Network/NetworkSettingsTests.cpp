/*
 * Checks how the network manager's stored settings survive serialization: the debug level, the
 * send rate and the table from prefab GUIDs to prefabs. One test sends a manager through a round
 * trip and looks at values and order. The other writes bytes from a hand-made layout that can hold
 * a repeated GUID, which the manager's own table cannot, and reads them into a manager.
 */
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using NetworkSettingsTest = SettingsTest;

NetworkPrefabGUID Guid(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return NetworkPrefabGUID{{a, b, c, d}};
}

// The stored layout with its pairs in the file's order, repeats allowed.
struct StoredPrefab
{
    NetworkPrefabGUID first;
    PPtr<GameObject> second;
    static const char* GetTypeString() { return "pair"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};
// Uses the manager's type string and field names, so that its bytes can be read as a manager. The
// defaults 2 and 30 differ from the reset values 0 and 15, which shows that the read really set
// them.
struct StoredNetworkSettings
{
    int32_t debugLevel = 2;
    float sendrate = 30.0f;
    std::vector<StoredPrefab> prefabs;
    static const char* GetTypeString() { return "NetworkManager"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(debugLevel, "m_DebugLevel");
        transfer.Transfer(sendrate, "m_Sendrate");
        transfer.Transfer(prefabs, "m_AssetToPrefab", 1);
    }
};

TEST_F(NetworkSettingsTest, DefaultsAndRoundTripsInGuidOrder)
{
    auto* settings = Produce<NetworkManager>();
    settings->Reset();
    EXPECT_EQ(settings->GetDebugLevel(), 0);
    EXPECT_EQ(settings->GetSendRate(), 15.0f);
    EXPECT_TRUE(settings->GetAssetToPrefab().empty());
    EXPECT_TRUE(RoundTrip(*settings)->GetAssetToPrefab().empty());

    settings->SetDebugLevel(2);
    // Zero is a valid rate and must come back as zero, not as the default 15.
    settings->SetSendRate(0.0f);
    // Inserted in falling order. GUIDs compare from the first word on, so (1,9,9,1) precedes
    // (1,9,9,9) and both precede (2,0,0,0), giving 10, 20, 30.
    settings->GetAssetToPrefab()[Guid(2, 0, 0, 0)] = PPtr<GameObject>(30);
    settings->GetAssetToPrefab()[Guid(1, 9, 9, 9)] = PPtr<GameObject>(20);
    settings->GetAssetToPrefab()[Guid(1, 9, 9, 1)] = PPtr<GameObject>(10);
    const NetworkManager* copy = RoundTrip(*settings);
    EXPECT_EQ(copy->GetDebugLevel(), 2);
    EXPECT_EQ(copy->GetSendRate(), 0.0f);
    std::vector<int32_t> order;
    for (const auto& [guid, prefab] : copy->GetAssetToPrefab())
        order.push_back(prefab.GetInstanceID());
    EXPECT_EQ(order, (std::vector<int32_t>{10, 20, 30}));
}

TEST_F(NetworkSettingsTest, ARepeatedGuidKeepsTheFirstPrefab)
{
    StoredNetworkSettings stored;
    stored.prefabs = {{Guid(5, 5, 5, 5), PPtr<GameObject>(1)},
                      {Guid(1, 0, 0, 0), PPtr<GameObject>(2)},
                      {Guid(5, 5, 5, 5), PPtr<GameObject>(3)}};
    auto* settings = Produce<NetworkManager>();
    settings->GetAssetToPrefab()[Guid(7, 7, 7, 7)] = PPtr<GameObject>(9); // emptied by the read
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*settings, WriteToBytes(stored)));
    EXPECT_EQ(settings->GetDebugLevel(), 2);
    EXPECT_EQ(settings->GetSendRate(), 30.0f);
    const NetworkManager::PrefabTable& table = settings->GetAssetToPrefab();
    // Three stored pairs leave two entries: the second pair for (5,5,5,5) is dropped with its
    // prefab 3, and the entry for (7,7,7,7) is gone.
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(Guid(5, 5, 5, 5)).GetInstanceID(), 1);
    // The table is sorted, so (1,0,0,0) comes first although it was stored second.
    EXPECT_EQ(table.begin()->second.GetInstanceID(), 2);
}
} // namespace
