/*
 * Checks how the process holding a write flock on a file is found: first in written-out lock
 * listings, then for a lock that a forked child really takes.
 */
#include "Platform/Linux/FileLockHolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FileLockHolder, FindsTheWriteFlockOfTheFileAmongTheListedLocks)
{
    // The device numbers are hexadecimal and the inode decimal; a line with an arrow is a process
    // still waiting for the lock.
    const std::string locks = "1: POSIX  ADVISORY  WRITE 11 fd:00:500 0 EOF\n"
                              "2: FLOCK  ADVISORY  READ  12 fd:00:500 0 EOF\n"
                              "3: FLOCK  ADVISORY  WRITE 13 fd:01:500 0 EOF\n"
                              "3: -> FLOCK  ADVISORY  WRITE 14 fd:00:500 0 EOF\n"
                              "4: FLOCK  ADVISORY  WRITE 15 fd:00:500 0 EOF\n"
                              "5: FLOCK  ADVISORY  WRITE 16 fd:00:501 0 EOF";
    struct Case
    {
        unsigned major;
        unsigned minor;
        unsigned long long inode;
        pid_t expected;
    } cases[] = {
        {0xfd, 0, 500, 15}, // not the POSIX lock, the reader, another device's or the waiter
        {0xfd, 0, 501, 16}, // the last line has no newline
        {0xfd, 2, 500, 13}, // no lock on the device itself: the inode's first
        {0xfd, 0, 502, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFileLockHolder(locks, c.major, c.minor, c.inode), c.expected) << c.inode;
    EXPECT_EQ(FindFileLockHolder("", 0xfd, 0, 500), 0);
    // Lines with missing fields are passed over and give 0, the answer for no holder.
    EXPECT_EQ(FindFileLockHolder("garbage\n1: FLOCK\n", 0xfd, 0, 500), 0);
}

TEST(FileLockHolder, NamesTheProcessThatHoldsTheLock)
{
    char path[] = "/tmp/orvel-lock-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A flock belongs to the open file description, and the inherited descriptor shares the
        // parent's, so the child opens the file anew.
        const int own = open(path, O_RDWR);
        char signal = own >= 0 && flock(own, LOCK_EX) == 0 ? 'y' : 'n';
        if (write(ready[1], &signal, 1) != 1)
            _exit(2);
        // The lock lasts while the child lives, so it waits here to be killed.
        pause();
        _exit(0);
    }
    char signal = 0;
    // Blocks until the child has tried to lock, so the lookup below cannot run too early.
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    EXPECT_EQ(signal, 'y');
    EXPECT_EQ(FileLockHolder(fd), child);
    kill(child, SIGKILL);
    // Once the child is reaped its descriptors are closed and the lock is gone.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(FileLockHolder(fd), 0);
    close(fd);
    close(ready[0]);
    close(ready[1]);
    unlink(path);
}
