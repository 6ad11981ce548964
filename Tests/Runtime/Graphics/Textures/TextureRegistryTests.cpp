/*
 * Exercises the registry as one process-wide map from ID to texture address: the first address
 * added under an ID stays until it is removed, and a lookup on a second thread sees either that
 * address or null.
 */
#include "Runtime/Graphics/Textures/TextureRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Never dereferenced: the registry only keeps the addresses.
Texture* const kFirst = reinterpret_cast<Texture*>(0x1000);
Texture* const kSecond = reinterpret_cast<Texture*>(0x2000);

TEST(TextureRegistry, AddKeepsAnExistingEntryAndOnlyTheOwnerLeavesByRemoveIfOwned)
{
    const TextureID id(0x7FFF0001);
    TextureRegistry::Add(id, kFirst);
    TextureRegistry::Add(id, kSecond);
    EXPECT_EQ(TextureRegistry::Find(id), kFirst) << "an existing entry is kept";
    TextureRegistry::RemoveIfOwned(id, kSecond);
    EXPECT_EQ(TextureRegistry::Find(id), kFirst);
    EXPECT_TRUE(TextureRegistry::Remove(id));
    EXPECT_FALSE(TextureRegistry::Remove(id));
    EXPECT_EQ(TextureRegistry::Find(id), nullptr);
    TextureRegistry::Add(TextureID(), kFirst);
    EXPECT_EQ(TextureRegistry::Find(TextureID()), nullptr) << "no texture is registered under ID 0";
}

// The render thread of a threaded device looks IDs up while the main thread
// adds and removes them.
TEST(TextureRegistryThreaded, LookupsRaceNoChanges)
{
    std::atomic<bool> done{false};
    std::thread reader(
        [&]
        {
            while (!done.load())
            {
                Texture* found = TextureRegistry::Find(TextureID(0x7FFF0100));
                EXPECT_TRUE(found == nullptr || found == kFirst);
            }
        });
    // The reader's ID is slot 0: it is added at i = 0, 7, 14 and removed at i = 4, 11, 18, so it
    // keeps appearing and vanishing.
    for (int i = 0; i < 2000; ++i)
    {
        TextureRegistry::Add(TextureID(0x7FFF0100 + i % 7), kFirst);
        TextureRegistry::Remove(TextureID(0x7FFF0100 + (i + 3) % 7));
    }
    done = true;
    reader.join();
    // The last pass, i = 1999, leaves slots 1 to 4 registered; this sweep empties them for later
    // tests.
    for (int i = 0; i < 7; ++i)
        TextureRegistry::Remove(TextureID(0x7FFF0100 + i));
}
} // namespace
