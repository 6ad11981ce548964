#include "FileTestSupport.h"

#include "Runtime/Files/AsyncReadManager.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{
class AsyncReadManagerThreaded : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        ASSERT_TRUE(CreateAsyncReadManager());
    }
    void TearDown() override
    {
        DestroyAsyncReadManager();
        FileSystemTest::TearDown();
    }

    // Reads the first `size` bytes of the file and waits for them.
    std::string ReadNow(const std::string& path, uint64_t size = 3, int32_t* status = nullptr)
    {
        std::string buffer(size, '\0');
        AsyncReadCommand command;
        command.path = path.c_str();
        command.buffer = buffer.data();
        command.size = size;
        AsyncReadRequest(command);
        AsyncReadWaitDone(command);
        if (status != nullptr)
            *status = command.status.load();
        return command.status.load() == AsyncReadCommand::kDone ? buffer : "<failed>";
    }

    // Replaces the file on disk by a new one under the same name; a cached
    // open file still reads the old contents, a reopened one the new.
    void Replace(const std::string& path, const std::string& text)
    {
        ASSERT_TRUE(WriteTextFile(path + ".new", text));
        ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
    }
};
} // namespace

TEST_F(AsyncReadManagerThreaded, ReadsRangesAndFailsShortOrMissingReads)
{
    ASSERT_TRUE(WriteTextFile(Path("f"), "0123456789"));
    char buffer[8] = {};
    AsyncReadCommand command;
    EXPECT_EQ(AsyncReadCommand::kNotRequested, command.status.load());
    AsyncReadWaitDone(command); // never requested: returns at once

    command.path = Path("f").c_str();
    command.buffer = buffer;
    command.offset = 6;
    command.size = 4;
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
    EXPECT_EQ(AsyncReadCommand::kDone, command.status.load());
    EXPECT_EQ(0, memcmp(buffer, "6789", 4));

    command.size = 5; // passes the end
    AsyncReadRequest(command);
    AsyncReadWaitDone(command);
    EXPECT_EQ(AsyncReadCommand::kFailed, command.status.load());

    int32_t status = -1;
    ReadNow(Path("missing"), 1, &status);
    EXPECT_EQ(AsyncReadCommand::kFailed, status);

    AsyncReadCommand unknown;
    unknown.command = 7;
    AsyncReadRequest(unknown);
    AsyncReadWaitDone(unknown);
    EXPECT_EQ(AsyncReadCommand::kFailed, unknown.status.load());
}

TEST_F(AsyncReadManagerThreaded, KeepsFiveFilesOpenAndClosesTheLeastRecentlyUsed)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
    {
        paths.push_back(Path("f" + std::to_string(i)));
        ASSERT_TRUE(WriteTextFile(paths.back(), "old"));
    }
    for (const std::string& path : paths)
        EXPECT_EQ("old", ReadNow(path)); // the sixth closes f0
    for (const std::string& path : paths)
        Replace(path, "new");

    EXPECT_EQ("old", ReadNow(paths[1])); // still open
    EXPECT_EQ("new", ReadNow(paths[0])); // reopened; closes f2, now the oldest
    EXPECT_EQ("new", ReadNow(paths[2])); // reopened; closes f3
    EXPECT_EQ("old", ReadNow(paths[4]));
    EXPECT_EQ("old", ReadNow(paths[5]));
    EXPECT_EQ("new", ReadNow(paths[3]));
}

TEST_F(AsyncReadManagerThreaded, CloseCommandsDropCachedFiles)
{
    ASSERT_TRUE(WriteTextFile(Path("a"), "old"));
    ASSERT_TRUE(WriteTextFile(Path("b"), "old"));
    EXPECT_EQ("old", ReadNow(Path("a")));
    EXPECT_EQ("old", ReadNow(Path("b")));
    Replace(Path("a"), "new");
    Replace(Path("b"), "new");
    AsyncReadCloseFile(Path("a").c_str());
    AsyncReadCloseFile(Path("not-cached").c_str());
    EXPECT_EQ("new", ReadNow(Path("a")));
    EXPECT_EQ("old", ReadNow(Path("b")));

    Replace(Path("b"), "nw2");
    AsyncReadCommand closeAll;
    closeAll.command = AsyncReadCommand::kCloseAllFiles;
    AsyncReadRequest(closeAll);
    AsyncReadWaitDone(closeAll);
    EXPECT_EQ(AsyncReadCommand::kDone, closeAll.status.load());
    EXPECT_EQ("nw2", ReadNow(Path("b")));
}

TEST_F(AsyncReadManagerThreaded, ACloseQueuedWithoutWaitingComesBeforeTheReadsRequestedAfterIt)
{
    // Many rounds, so that a close that could run after the read behind it would be caught.
    ASSERT_TRUE(WriteTextFile(Path("a"), "v00"));
    EXPECT_EQ("v00", ReadNow(Path("a")));
    for (int round = 1; round <= 50; ++round)
    {
        const std::string text = "v" + std::string(round < 10 ? "0" : "") + std::to_string(round);
        Replace(Path("a"), text);
        AsyncReadCloseFileLater(Path("a").c_str());
        EXPECT_EQ(text, ReadNow(Path("a")));
    }
    AsyncReadCloseFileLater(Path("not-cached").c_str());
}

TEST_F(AsyncReadManagerThreaded, ManyThreadsRequestAndWait)
{
    const int kFiles = 8;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(WriteTextFile(Path("f" + std::to_string(i)), "file" + std::to_string(i)));
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int round = 0; round < 50; ++round)
                {
                    int i = (round + t) % kFiles;
                    char buffer[5] = {};
                    AsyncReadCommand command;
                    command.path = Path("f" + std::to_string(i)).c_str();
                    command.buffer = buffer;
                    command.size = 5;
                    AsyncReadRequest(command);
                    AsyncReadWaitDone(command);
                    if (command.status.load() != AsyncReadCommand::kDone ||
                        std::string(buffer, 5) != "file" + std::to_string(i))
                        ++failures[t];
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(std::vector<int>(4, 0), failures);
}

TEST_F(AsyncReadManagerThreaded, EveryQueuedCommandCompletesAtShutdown)
{
    // The worker is held opening a pipe that has no writer while commands
    // queue up behind it and the shutdown begins. Released, it finishes that
    // command, and every command still queued fails instead of being left in
    // progress (a waiter on one of them is woken).
    ASSERT_EQ(0, mkfifo(Path("pipe").c_str(), 0600));
    ASSERT_TRUE(WriteTextFile(Path("f"), "abc"));
    char pipeBuffer[4] = {};
    AsyncReadCommand blocking;
    blocking.path = Path("pipe").c_str();
    blocking.buffer = pipeBuffer;
    blocking.size = 4;
    AsyncReadRequest(blocking);
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the worker takes it and blocks

    const int kCommands = 100;
    std::vector<std::unique_ptr<AsyncReadCommand>> queued;
    std::vector<std::string> buffers(kCommands, std::string(3, '\0'));
    for (int i = 0; i < kCommands; ++i)
    {
        queued.push_back(std::make_unique<AsyncReadCommand>());
        queued.back()->path = Path("f").c_str();
        queued.back()->buffer = buffers[i].data();
        queued.back()->size = 3;
        AsyncReadRequest(*queued.back());
    }
    std::atomic<bool> waiting{false};
    std::thread waiter(
        [&]
        {
            waiting = true;
            AsyncReadWaitDone(*queued.back());
        });
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // blocked in the wait by now
    std::thread stopper([] { DestroyAsyncReadManager(); });
    // Once requests are refused the stop has begun. Probes queued before
    // that stay alive: they complete at the shutdown too.
    std::vector<std::unique_ptr<AsyncReadCommand>> probes;
    for (;;)
    {
        probes.push_back(std::make_unique<AsyncReadCommand>());
        AsyncReadRequest(*probes.back());
        if (probes.back()->status.load() == AsyncReadCommand::kFailed)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Release the worker: a writer appears and goes away again.
    int writer = -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((writer = open(Path("pipe").c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(writer, 0) << "the worker never opened the pipe";
    close(writer);
    stopper.join();
    waiter.join();

    EXPECT_NE(AsyncReadCommand::kInProgress, blocking.status.load());
    for (const auto& command : queued)
        EXPECT_EQ(AsyncReadCommand::kFailed, command->status.load());
    for (const auto& probe : probes)
        EXPECT_EQ(AsyncReadCommand::kFailed, probe->status.load());
}
