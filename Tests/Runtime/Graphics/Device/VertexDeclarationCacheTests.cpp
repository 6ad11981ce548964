/*
 * Runs a VertexDeclarationCache against a fake back end that hands out heap objects as
 * declarations and records the ones handed back. The creation callback stores the requested layout
 * in the object, so a test can cast a returned pointer back and compare bytes. The tests check
 * that lookup tells layouts apart by each byte, that clearing and destruction give back what is
 * cached exactly once, and that a failed creation leaves no entry. The back end must outlive its
 * cache, because both callbacks hold a pointer to it.
 */
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A declaration of the fake back end: the layout it was made for.
struct FakeDeclaration
{
    VertexChannelsLayout layout;
};

const VertexChannelsLayout& LayoutOf(VertexDeclaration* declaration)
{
    // The cast is valid for pointers made by FakeBackEnd, which really point at a FakeDeclaration;
    // the cache itself just passes them on.
    return reinterpret_cast<FakeDeclaration*>(declaration)->layout;
}

struct FakeBackEnd
{
    // Destroyed declarations stay allocated here, so no address is reused and a new declaration
    // can be told from a cleared one by its pointer.
    std::vector<std::unique_ptr<FakeDeclaration>> made;
    std::vector<VertexDeclaration*> destroyed;
    bool failing = false;

    VertexDeclarationCache MakeCache()
    {
        return VertexDeclarationCache(
            [this](const VertexChannelsLayout& layout) -> VertexDeclaration*
            {
                if (failing)
                    return nullptr;
                made.push_back(std::make_unique<FakeDeclaration>(FakeDeclaration{layout}));
                return reinterpret_cast<VertexDeclaration*>(made.back().get());
            },
            [this](VertexDeclaration* declaration) { destroyed.push_back(declaration); });
    }
};

// The zero layout with one of its 32 bytes set to value.
VertexChannelsLayout WithByte(size_t index, uint8_t value)
{
    VertexChannelsLayout layout;
    reinterpret_cast<uint8_t*>(&layout)[index] = value;
    return layout;
}

TEST(VertexDeclarationCache, EveryByteOfTheLayoutSelectsTheDeclaration)
{
    FakeBackEnd backEnd;
    VertexDeclarationCache cache = backEnd.MakeCache();
    // The zero layout, then each byte alone at a low and the highest value:
    // a key compared on fewer bytes, or as signed bytes, would merge some.
    std::vector<VertexChannelsLayout> layouts = {VertexChannelsLayout()};
    for (size_t i = 0; i < sizeof(VertexChannelsLayout); ++i)
    {
        layouts.push_back(WithByte(i, 1));
        layouts.push_back(WithByte(i, 0xFF));
    }
    std::vector<VertexDeclaration*> first;
    for (const VertexChannelsLayout& layout : layouts)
        first.push_back(cache.Get(layout));
    // With 32 bytes this is 1 + 2 * 32 = 65 layouts; one creation for each shows that no two
    // shared a declaration.
    ASSERT_EQ(backEnd.made.size(), layouts.size());
    EXPECT_EQ(cache.Size(), layouts.size());
    for (size_t i = 0; i < layouts.size(); ++i)
    {
        EXPECT_EQ(cache.Get(layouts[i]), first[i]) << i;
        EXPECT_EQ(std::memcmp(&LayoutOf(first[i]), &layouts[i], sizeof(VertexChannelsLayout)), 0) << i;
    }
    // The unchanged count shows that the second round of Get calls was answered from the cache.
    EXPECT_EQ(backEnd.made.size(), layouts.size());
}

TEST(VertexDeclarationCache, ClearingDestroysEachDeclarationOnceAndLaterRequestsMakeNewOnes)
{
    FakeBackEnd backEnd;
    std::vector<VertexDeclaration*> kept;
    {
        VertexDeclarationCache cache = backEnd.MakeCache();
        // Stream 0 gives the zero layout itself, so these are three distinct layouts.
        for (uint8_t stream = 0; stream < 3; ++stream)
            kept.push_back(cache.Get(WithByte(0, stream)));
        cache.Clear();
        EXPECT_EQ(cache.Size(), 0u);
        EXPECT_EQ(backEnd.destroyed.size(), 3u);
        for (VertexDeclaration* declaration : kept)
            EXPECT_EQ(std::count(backEnd.destroyed.begin(), backEnd.destroyed.end(), declaration), 1);

        EXPECT_NE(cache.Get(WithByte(0, 1)), kept[1]);
        EXPECT_EQ(backEnd.made.size(), 4u);
        cache.Clear();
        // The repeated call finds an empty cache, so the total stays at 3 + 1 = 4.
        cache.Clear();
        EXPECT_EQ(backEnd.destroyed.size(), 4u);
        // This one is still cached at the closing brace and becomes the fifth declaration handed
        // back.
        cache.Get(WithByte(5, 2));
    }
    // Destruction hands back what is still cached.
    ASSERT_EQ(backEnd.destroyed.size(), 5u);
    EXPECT_EQ(backEnd.destroyed.back(), reinterpret_cast<VertexDeclaration*>(backEnd.made.back().get()));
}

TEST(VertexDeclarationCache, AFailedCreationIsNotKept)
{
    FakeBackEnd backEnd;
    VertexDeclarationCache cache = backEnd.MakeCache();
    backEnd.failing = true;
    EXPECT_EQ(cache.Get(WithByte(2, 3)), nullptr);
    EXPECT_EQ(cache.Size(), 0u);
    backEnd.failing = false;
    // The same layout is asked for again: a remembered null would come back here instead of a new
    // declaration.
    VertexDeclaration* made = cache.Get(WithByte(2, 3));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.Get(WithByte(2, 3)), made);
    cache.Clear();
    EXPECT_EQ(backEnd.destroyed, std::vector<VertexDeclaration*>{made});
}
} // namespace
