/*
 * Checks that the preference store survives damage, sudden death of its writer and use from
 * several threads. The store is reached through global functions without a handle, so a test
 * proves what is on disk by closing and reopening, and then reading the keys back. Damaged files
 * are planted between a close and a reopen, and must be refused and moved aside. For crashes, a
 * forked child writes numbered rounds of keys until it is killed, and the parent reopens what is
 * left and works out from the round numbers where the writing stopped.
 */
#include "Platform/PreferencesStoreFixture.h"
#include "Platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using UserDefaultsStore = PreferencesStoreTest;

UserDefaultValue Integer(int64_t value)
{
    UserDefaultValue result;
    result.kind = UserDefaultKind::kInteger;
    result.integer = value;
    return result;
}

UserDefaultValue Text(const std::string& value)
{
    UserDefaultValue result;
    result.kind = UserDefaultKind::kString;
    // The text is handed over as a C string, so a value with an embedded NUL would end there.
    result.text = value.c_str();
    return result;
}

// Returns -1 both for a missing key and for one of another kind, so the tests store no negative
// integers.
int64_t GetInteger(const char* key)
{
    UserDefaultValue value;
    return UserDefaultsGet(key, value) && value.kind == UserDefaultKind::kInteger ? value.integer : -1;
}

TEST_F(UserDefaultsStore, RefusesEveryCutAndEveryDamagedByteAndKeepsTheFileAside)
{
    ASSERT_TRUE(UserDefaultsSet("level", Integer(4)));
    // The value holds a tab, the same character that separates the fields of the record appended
    // below.
    ASSERT_TRUE(UserDefaultsSet("name", Text("tab\there")));
    ASSERT_TRUE(UserDefaultsSynchronize());
    const std::string whole = ReadFile(m_Path);
    ASSERT_FALSE(whole.empty());
    std::vector<std::string> bad;
    // The prefixes start at length 0, so an existing but empty file must be refused as well, not
    // taken for a missing one.
    for (size_t length = 0; length < whole.size(); ++length)
        bad.push_back(whole.substr(0, length));
    for (size_t i = 0; i < whole.size(); ++i)
    {
        std::string damaged = whole;
        // Flipping one bit guarantees a byte that differs from the original: 'a' (0x61) becomes
        // 'A' (0x41), and a tab (0x09) becomes ')' (0x29).
        damaged[i] ^= 0x20;
        bad.push_back(damaged);
    }
    bad.push_back(whole + "i\textra\t1\n");
    bad.push_back("level\t4\nname\tx\n"); // a file of another format
    for (const std::string& bytes : bad)
    {
        SCOPED_TRACE(testing::PrintToString(bytes));
        UserDefaultsCloseStore();
        WriteFile(m_Path, bytes);
        // The journal belongs to the refused file, so it has to move aside with it; left in place,
        // it could be applied to the fresh store that follows.
        WriteFile(Journal(), "changes that followed it");
        testing::internal::CaptureStdout();
        UserDefaultsOpenResult opened = Reopen();
        // The capture ends before the first assertion, because a failing ASSERT returns at once
        // and would leave stdout captured.
        std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(opened, UserDefaultsOpenResult::kRefused);
        EXPECT_NE(printed.find("refused"), std::string::npos);
        EXPECT_EQ(GetInteger("level"), -1);
        std::string aside = UserDefaultsRefusedFilePath().c_str();
        EXPECT_EQ(ReadFile(aside), bytes);
        EXPECT_EQ(ReadFile(aside + ".journal"), "changes that followed it");
        EXPECT_EQ(ReadFile(Journal()), "");
        EXPECT_NE(access(m_Path.c_str(), F_OK), 0);
        // Both files are removed so that the next damaged input finds no leftovers from this one.
        std::remove(aside.c_str());
        std::remove((aside + ".journal").c_str());
    }
    // The store starts again from the defaults.
    ASSERT_TRUE(UserDefaultsSet("level", Integer(5)));
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    EXPECT_EQ(GetInteger("level"), 5);
}

TEST_F(UserDefaultsStore, ASecondRefusedFileDoesNotReplaceTheFirst)
{
    WriteFile(m_Path, "first");
    testing::internal::CaptureStdout();
    UserDefaultsOpenResult firstOpen = Reopen();
    // The path is copied before the second open, after which the same call reports the newer
    // refused file.
    std::string first = UserDefaultsRefusedFilePath().c_str();
    WriteFile(m_Path, "second");
    UserDefaultsOpenResult secondOpen = Reopen();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(firstOpen, UserDefaultsOpenResult::kRefused);
    ASSERT_EQ(secondOpen, UserDefaultsOpenResult::kRefused);
    std::string second = UserDefaultsRefusedFilePath().c_str();
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFile(first), "first");
    EXPECT_EQ(ReadFile(second), "second");
}

// The writer's keys, set in this order each round: eight integers, then a
// text whose length changes every round, all holding the round number.
constexpr int kRoundKeys = 9;

std::string RoundKey(int i)
{
    return "key" + std::to_string(i);
}

// Round 52 gives "52:" and 52 x's, while round 53 gives "53:" and none. The round must not be
// negative, since the remainder is cast to an unsigned length.
std::string RoundText(int64_t round)
{
    return std::to_string(round) + ":" + std::string(static_cast<size_t>(round % 53), 'x');
}

// The round number each key holds; -1 for a missing or malformed value.
std::vector<int64_t> ReadRound()
{
    std::vector<int64_t> values;
    for (int i = 0; i < kRoundKeys - 1; ++i)
        values.push_back(GetInteger(RoundKey(i).c_str()));
    UserDefaultValue text;
    int64_t round = -1;
    if (UserDefaultsGet(RoundKey(kRoundKeys - 1).c_str(), text) && text.kind == UserDefaultKind::kString)
    {
        // Parsing stops at the colon. Rebuilding the whole text from that number then exposes a
        // text that was cut short or mixed from two rounds.
        round = std::stoll(text.text.c_str());
        if (RoundText(round) != text.text.c_str())
            round = -1;
    }
    values.push_back(round);
    return values;
}

// A failed write ends the child with _exit, which skips the exit handlers and stdio buffers
// inherited from the test process. The parent notices because the child then ended without a
// signal.
void SetRoundKey(int i, int64_t round)
{
    bool written = i < kRoundKeys - 1 ? UserDefaultsSet(RoundKey(i).c_str(), Integer(round))
                                      : UserDefaultsSet(RoundKey(i).c_str(), Text(RoundText(round)));
    if (!written)
        _exit(2);
}

// Runs in the child until it is killed: carries on from where the store
// stands, one key per change. Beside the round keys the store holds a filler
// text of the given size: a small store folds its journal into a new store
// file every few changes, a large one appends thousands of changes first.
[[noreturn]] void WriteRoundsForever(const std::string& path)
{
    if (UserDefaultsOpenStore(path.c_str()) != UserDefaultsOpenResult::kLoaded)
        _exit(3);
    std::vector<int64_t> values = ReadRound();
    int next = 0;
    // Finds the first key that lags behind key 0. If keys 0 to 3 hold 7 and the rest 6, next is 4
    // and round 7 is finished from there; if all hold 7, next is 9 and round 8 starts.
    while (next < kRoundKeys && values[static_cast<size_t>(next)] == values[0])
        ++next;
    int64_t round = next == kRoundKeys ? values[0] + 1 : values[0];
    // The deadline keeps a child from running on if the parent dies before killing it. It is
    // checked between rounds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // The remainder turns a next of 9, meaning a complete round, into key 0. Later rounds
        // start at key 0 because next is reset below.
        for (int i = next % kRoundKeys; i < kRoundKeys; ++i)
            SetRoundKey(i, round);
        next = 0;
        ++round;
    }
    _exit(0);
}

TEST_F(UserDefaultsStore, EveryStoreLeftByAKilledWriterIsWhole)
{
    struct Case
    {
        const char* name;
        size_t fillerSize;
        bool killsDuringCompaction; // some kill must find the new store file half written
    } cases[] = {
        {"compacting every few changes", 0, true},
        {"appending to a long journal", 64 << 10, false},
    };
    // The fixed seed repeats the same delays on each run, though the exact point of each kill
    // still depends on scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kMissing);
        // Every key starts at round 1, so the first child finds a complete round to continue from.
        for (int i = 0; i < kRoundKeys; ++i)
            ASSERT_TRUE(
                UserDefaultsSet(RoundKey(i).c_str(), i < kRoundKeys - 1 ? Integer(1) : Text(RoundText(1))));
        ASSERT_TRUE(UserDefaultsSet("filler", Text(std::string(c.fillerSize, 'f'))));
        ASSERT_TRUE(UserDefaultsSynchronize());
        int killsDuringCompaction = 0;
        for (int iteration = 0; iteration < 60; ++iteration)
        {
            UserDefaultsCloseStore(); // the writer takes the store's lock
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
                WriteRoundsForever(m_Path);
            // Waits 2 to 6 ms, which has to cover the child's opening of the store as well as some
            // writing.
            usleep(static_cast<useconds_t>(2000 + delayMicroseconds(random)));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;
            // A leftover .tmp file means the kill came while a new store file was being written.
            // It is looked for before Reopen has a chance to touch it.
            killsDuringCompaction += access((m_Path + ".tmp").c_str(), F_OK) == 0;

            testing::internal::CaptureStdout(); // a cut record is reported
            UserDefaultsOpenResult opened = Reopen();
            testing::internal::GetCapturedStdout();
            ASSERT_EQ(opened, UserDefaultsOpenResult::kLoaded) << "iteration " << iteration;
            // Old or new value per key: the first keys hold round r, the rest r - 1.
            std::vector<int64_t> values = ReadRound();
            // With values 7 7 7 6 6 6 6 6 6 the split is 3 and the remaining keys must all be 6.
            // Any other value would mean a change was lost or applied out of order.
            size_t split = 1;
            while (split < values.size() && values[split] == values[0])
                ++split;
            for (size_t i = split; i < values.size(); ++i)
                ASSERT_EQ(values[i], values[0] - 1) << "iteration " << iteration << ", key " << i;
            UserDefaultValue filler;
            ASSERT_TRUE(UserDefaultsGet("filler", filler));
            EXPECT_EQ(filler.text.size(), c.fillerSize);
        }
        EXPECT_GT(ReadRound()[0], 2) << "the writer made no progress";
        if (c.killsDuringCompaction)
        {
            EXPECT_GT(killsDuringCompaction, 0);
        }
        // The store is closed before its folder is deleted, and the folder is made anew because
        // the next case expects its first open to report a missing store.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directory(m_Folder);
    }
}
} // namespace

namespace
{
using UserDefaultsStoreThreaded = PreferencesStoreTest;

// Each thread writes its own 25 keys and reads each one back while the others are writing. The
// values are unique across threads, so thread 2's key 7 holds 2007 and a mix-up between keys would
// show.
TEST_F(UserDefaultsStoreThreaded, WritersOnSeveralThreadsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kKeysPerThread = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(
            [t]
            {
                for (int i = 0; i < kKeysPerThread; ++i)
                {
                    std::string key = "thread" + std::to_string(t) + "-" + std::to_string(i);
                    EXPECT_TRUE(UserDefaultsSet(key.c_str(), Integer(t * 1000 + i)));
                    EXPECT_EQ(GetInteger(key.c_str()), t * 1000 + i);
                }
            });
    for (std::thread& writer : writers)
        writer.join();
    // Reopening after the joins makes the second check read what reached the disk, not what the
    // threads left in memory.
    ASSERT_EQ(Reopen(), UserDefaultsOpenResult::kLoaded);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kKeysPerThread; ++i)
            EXPECT_EQ(GetInteger(("thread" + std::to_string(t) + "-" + std::to_string(i)).c_str()),
                      t * 1000 + i);
}
} // namespace
