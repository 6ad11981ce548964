/*
 * Eight threads allocate, resize, hand over and free blocks under nine memory labels, and every
 * block carries a byte pattern that shows overwritten or lost contents. Each worker keeps its own
 * list of live blocks and passes some to the others through one mutex-guarded exchange; failures
 * go into a shared atomic counter. Once the threads are joined, the test frees what is left in the
 * exchange and compares each allocator's allocation count with the one taken before the start.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
struct Block
{
    unsigned char* p;
    size_t size;
    int32_t label;
    unsigned char seed;
};

bool Intact(const Block& b)
{
    for (size_t i = 0; i < b.size; ++i)
        if (b.p[i] != static_cast<unsigned char>(b.seed + i))
            return false;
    return true;
}

// Bytes wrap modulo 256: with seed 250 the byte at index 10 is 260 - 256 = 4. Starting at from
// leaves the earlier bytes alone, so a grown block needs only its new tail written.
void Stamp(Block& b, size_t from)
{
    for (size_t i = from; i < b.size; ++i)
        b.p[i] = static_cast<unsigned char>(b.seed + i);
}

// Blocks handed from one thread to another, freed by whoever takes them.
class Exchange
{
public:
    void Put(const Block& b)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(b);
    }
    bool Take(Block* b)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Blocks.empty())
            return false;
        *b = m_Blocks.back();
        m_Blocks.pop_back();
        return true;
    }

private:
    std::mutex m_Mutex;
    std::vector<Block> m_Blocks;
};

const int32_t kLabels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemTexture,  kMemBaseObject,
                           kMemProfiler,  kMemString,       kMemManager, kMemNewDelete};

// kMemTempAlloc blocks must not enter the exchange, so they are released by the thread that
// allocated them.
bool SharedLabel(int32_t label)
{
    return label != kMemTempAlloc;
}

void Work(int thread, Exchange& exchange, std::atomic<int>& failures)
{
    GetMemoryManager().AttachThread(thread % 2 ? 0 : 16384);
    std::mt19937 random(unsigned(thread) * 7919u + 1);
    std::vector<Block> live;
    auto release = [&](const Block& b)
    {
        if (!Intact(b))
            failures.fetch_add(1);
        FreeWithLabel(b.p, b.label);
    };
    for (int step = 0; step < 6000; ++step)
    {
        // Of the eight values, 0 to 3 allocate, 4 and 5 give up the newest block, 6 resizes a
        // random one and 7 frees one from the exchange. An empty list forces an allocation, which
        // also keeps back() and the modulo by live.size() valid.
        unsigned action = random() % 8;
        if (action < 4 || live.empty())
        {
            int32_t label = kLabels[random() % (sizeof(kLabels) / sizeof(kLabels[0]))];
            size_t size = 16 + random() % 241;
            if (random() % 64 == 0)
                size = 70000 + random() % 300000; // overflows the temporary blocks
            Block b{static_cast<unsigned char*>(ORVEL_MALLOC(label, size)), size, label,
                    static_cast<unsigned char>(random())};
            if (b.p == nullptr)
            {
                failures.fetch_add(1);
                continue;
            }
            Stamp(b, 0);
            live.push_back(b);
        }
        else if (action < 6)
        {
            // Temporary blocks are freed LIFO-ish on their own thread.
            Block b = live.back();
            live.pop_back();
            if (action == 5 && SharedLabel(b.label))
                exchange.Put(b);
            else
                release(b);
        }
        else if (action == 6)
        {
            Block& b = live[random() % live.size()];
            size_t size = 16 + random() % 2000;
            auto* p = static_cast<unsigned char*>(ReallocateWithLabel(b.p, size, 16, b.label, 0, "", 0));
            if (p == nullptr)
            {
                failures.fetch_add(1);
                continue;
            }
            b.p = p;
            // Only the common prefix survives a resize: from 200 to 50 bytes, 50 are checked and
            // none stamped; from 50 to 200, 50 are checked and bytes 50 to 199 stamped.
            size_t kept = std::min(b.size, size);
            b.size = kept;
            if (!Intact(b))
                failures.fetch_add(1);
            b.size = size;
            Stamp(b, kept);
        }
        else
        {
            Block b;
            if (exchange.Take(&b))
                release(b);
        }
    }
    while (!live.empty())
    {
        release(live.back());
        live.pop_back();
    }
    GetMemoryManager().DetachThread();
}
} // namespace

TEST(MemoryManagerThreaded, ManyThreadsAllocateAndFreeOverAllLabels)
{
    MemoryManager& manager = GetMemoryManager();
    std::vector<uint32_t> before;
    for (int32_t i = 0; i < manager.GetAllocatorCount(); ++i)
        before.push_back(manager.GetRegisteredAllocator(i)->GetAllocationCount());

    Exchange exchange;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(Work, t, std::ref(exchange), std::ref(failures));
    for (std::thread& t : threads)
        t.join();
    // With the workers joined nobody can Put any more, so a false Take now means the exchange is
    // empty for good.
    Block b;
    while (exchange.Take(&b))
    {
        EXPECT_TRUE(Intact(b));
        FreeWithLabel(b.p, b.label);
    }

    EXPECT_EQ(failures.load(), 0);
    for (int32_t i = 0; i < manager.GetAllocatorCount(); ++i)
        EXPECT_EQ(manager.GetRegisteredAllocator(i)->GetAllocationCount(), before[size_t(i)])
            << manager.GetRegisteredAllocator(i)->GetName();
}
