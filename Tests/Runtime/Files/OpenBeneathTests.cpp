/*
 * Checks on a real temporary tree that OpenReadOnlyBeneath opens plain paths below a root folder
 * and refuses links and climbs with the expected errno. Each case opens one path: an accepted one
 * is read to its end and compared, a refused one must give a negative descriptor.
 */
#include "Runtime/Files/OpenBeneath.h"

#include "Runtime/Files/FileTestSupport.h"

#include <cerrno>
#include <unistd.h>

namespace
{
std::string ReadDescriptor(int fd)
{
    std::string text;
    char buffer[64];
    ssize_t count;
    // A read error ends the loop like the end of the file, so it shows as missing text in the
    // comparison. Closing stays with the caller.
    while ((count = read(fd, buffer, sizeof(buffer))) > 0)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

TEST(OpenReadOnlyBeneath, FollowsNoLinkAndNeverClimbsOut)
{
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string root = folder / "root";
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteTextFile(root + "/sub/file", "inside"));
    ASSERT_TRUE(WriteTextFile(root + "/top", "top"));
    // This file really lies at ../outside from the root, so the refusals below are not caused by a
    // missing target.
    ASSERT_TRUE(WriteTextFile(folder / "outside", "outside"));
    ASSERT_EQ(symlink("sub", (root + "/linkedsub").c_str()), 0); // a link that stays inside
    ASSERT_EQ(symlink("sub/file", (root + "/linkedfile").c_str()), 0);
    ASSERT_EQ(symlink("../outside", (root + "/out").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);

    // Empty and "." parts are ignored, while ".." is refused even in sub/../top, which would end
    // inside the root.
    struct Case
    {
        const char* path;
        const char* contents; // null: refused
        int error;
    } cases[] = {
        {"sub/file", "inside", 0},
        {"top", "top", 0},
        {"sub//file", "inside", 0},
        {"./sub/./file", "inside", 0},
        {"linkedsub/file", nullptr, ENOTDIR}, // a linked folder is no folder here
        {"linkedfile", nullptr, ELOOP},
        {"out", nullptr, ELOOP},
        {"../outside", nullptr, EACCES},
        {"sub/../top", nullptr, EACCES},
        {"/etc/hostname", nullptr, EACCES},
        {"top/file", nullptr, ENOTDIR},
        {"missing", nullptr, ENOENT},
        {"sub/missing", nullptr, ENOENT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Cleared so that an old errno cannot pass for this call's.
        errno = 0;
        int fd = OpenReadOnlyBeneath(root.c_str(), c.path);
        if (c.contents == nullptr)
        {
            EXPECT_LT(fd, 0);
            EXPECT_EQ(errno, c.error);
            continue;
        }
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ReadDescriptor(fd), c.contents);
        close(fd);
    }
    // A pipe opens at once rather than waiting for a writer; the caller checks the kind.
    int pipe = OpenReadOnlyBeneath(root.c_str(), "pipe");
    EXPECT_GE(pipe, 0);
    if (pipe >= 0)
        close(pipe);
}
} // namespace
