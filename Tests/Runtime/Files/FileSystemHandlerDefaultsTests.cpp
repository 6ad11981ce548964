/*
 * Fixes the behaviour of the FileSystemHandler methods that a handler need not override.
 * MinimalHandler gives trivial answers for the required ones, and the test calls the others, which
 * refuse with a status, refuse quietly or, in the case of DeleteRecursive, forward to Delete. The
 * status of the entry is set back to none before each group of calls that checks it, so an earlier
 * refusal cannot pass for a new one.
 */
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"

#include <gtest/gtest.h>

namespace
{
// Implements only what every handler must; everything else is the default.
class MinimalHandler : public FileSystemHandler
{
public:
    // Lets the test see that DeleteRecursive really reached Delete().
    int deletes = 0;

    bool Open(FileSystemEntry&, int32_t, int32_t) override { return false; }
    bool ReadAt(FileSystemEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileSystemEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileSystemEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileSystemEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileSystemEntry&) override { return true; }
    bool Seek(FileSystemEntry&, int64_t, int32_t) override { return false; }
    uint64_t GetPosition(FileSystemEntry&) override { return 0; }
    bool SetFileLength(FileSystemEntry&, uint64_t) override { return false; }
    uint64_t GetFileLength(FileSystemEntry&) override { return 0; }
    bool HandlesPath(const char*) override { return true; }
    String ToAbsolute(const char* path) override { return String(path); }
    bool IsAbsolute(const char*) override { return true; }
    // Only stores pointers to this object, so Detach() has nothing to release.
    void Attach(FileSystemEntry& entry) override { entry.SetHandlers(this, this); }
    void Detach(FileSystemEntry&) override {}
    const char* GetName() override { return "Minimal"; }
    bool IsDirectory(FileSystemEntry&) override { return false; }
    bool CreateDirectory(FileSystemEntry&) override { return false; }
    bool Delete(FileSystemEntry&, bool) override
    {
        ++deletes;
        // Fails on purpose: the true answer of DeleteRecursive then cannot have come from here.
        return false;
    }
    bool Lock(FileSystemEntry&, int32_t) override { return false; }
    bool Enumerate(FileSystemEntry&, dynamic_array<FileEntryInfo>&, bool, uint64_t*, uint32_t) override
    {
        return false;
    }
    bool Exists(FileSystemEntry&) override { return false; }
};
} // namespace

TEST(FileSystemHandlerDefaults, UnsupportedOperationsAnswerFalseWithStatus15)
{
    MinimalHandler handler;
    FileSystemEntry entry;
    FileSystemEntry other;
    // The entries are created without a path, so they are bound to the handler by hand.
    handler.Attach(entry);
    handler.Attach(other);
    using Operation = bool (*)(MinimalHandler&, FileSystemEntry&, FileSystemEntry&);
    // The lambdas bring calls with different parameters to one signature. They capture nothing,
    // which is what allows the conversion to a plain function pointer. Operations on a single
    // entry ignore the last argument.
    const std::pair<const char*, Operation> unsupported[] = {
        {"ReservedQuery",
         [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry&) { return h.ReservedQuery(e); }},
        {"IsSymLink", [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry&) { return h.IsSymLink(e); }},
        {"IsLocked", [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry&) { return h.IsLocked(e); }},
        {"ReadSymLink",
         [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry& o) { return h.ReadSymLink(e, o); }},
        {"Copy", [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry& o) { return h.Copy(e, o); }},
        {"Move", [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry& o) { return h.Move(e, o); }},
        {"CheckAccess",
         [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry&) { return h.CheckAccess(e, 0); }},
        {"ReservedAction",
         [](MinimalHandler& h, FileSystemEntry& e, FileSystemEntry&) { return h.ReservedAction(e); }},
    };
    for (const auto& [name, operation] : unsupported)
    {
        // Without this the status left by the previous operation would satisfy the check below.
        entry.SetStatus(kFileStatusNone);
        EXPECT_FALSE(operation(handler, entry, other)) << name;
        // Operations on two entries report on the first one as well.
        EXPECT_EQ(kFileStatusNotSupported, entry.Status()) << name;
    }
    entry.SetStatus(kFileStatusNone);
    // A time has no separate value for failure, so the zero has to be read together with the
    // status.
    EXPECT_EQ(0u, handler.GetLastModified(entry).Seconds());
    EXPECT_EQ(kFileStatusNotSupported, entry.Status());

    // Quietly false, without a status.
    entry.SetStatus(kFileStatusNone);
    EXPECT_FALSE(handler.ReservedUpdate(entry, 1));
    EXPECT_FALSE(handler.SetFileFlags(entry, 3, 3));
    EXPECT_FALSE(handler.CreateFile(entry));
    String parent("kept");
    EXPECT_FALSE(handler.GetParent("/a/b", parent));
    // Where the result is not a bool, the default is a null pointer or a default-constructed hash.
    EXPECT_EQ(nullptr, handler.FindFileName("/a/b"));
    EXPECT_TRUE(handler.GetHash(entry) == Hash128());
    // One check covers the whole group, since the status was not reset between the calls.
    EXPECT_EQ(kFileStatusNone, entry.Status());

    // DeleteRecursive deletes with recursion and answers true regardless.
    EXPECT_TRUE(handler.DeleteRecursive(entry));
    // One call was made, and its false answer was not passed on.
    EXPECT_EQ(1, handler.deletes);
}
