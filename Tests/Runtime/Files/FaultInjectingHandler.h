/*
 * Lets a test make one chosen file operation fail while the others run on the real disk. The
 * counted overrides consult Fault(), which advances `steps` and compares it with `failAt`; on a
 * match the override reports failure without touching the disk, otherwise it forwards to
 * LocalFileSystemPosix. Move() makes two further checks before the count, so a move refused by
 * them uses up no step. A test calls Reset() before the operation it studies and reads `faulted`
 * afterwards to learn whether the chosen step was reached.
 */
#pragma once

#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"

#include <cstring>
#include <string>

// Local files under a root folder, where every counted operation (open, read,
// write, close, move, delete, create directory, enumerate) is one step and
// the step numbered `failAt` fails with status 14. Its first-level folders
// act as separate devices: a move between two of them fails with status 10,
// as a rename across file systems does. `denyMoveSuffix` makes moves onto
// paths with that ending fail with status 9.
class FaultInjectingHandler : public LocalFileSystemPosix
{
public:
    explicit FaultInjectingHandler(std::string root) : m_Root(std::move(root)) {}

    // Zero switches injection off: `steps` is incremented before the comparison, so the first
    // operation is step 1.
    int failAt = 0;
    int steps = 0;
    bool faulted = false;
    std::string denyMoveSuffix;

    // Restarts the numbering as well, so the next counted operation is step 1 again.
    // `denyMoveSuffix` is left as it is.
    void Reset(int failStep)
    {
        failAt = failStep;
        steps = 0;
        faulted = false;
    }

    bool HandlesPath(const char* path) override
    {
        return std::strncmp(path, m_Root.c_str(), m_Root.size()) == 0;
    }

    bool Open(FileSystemEntry& entry, int32_t mode, int32_t flags) override
    {
        if (Fault())
        {
            // The entry stays bound to this handler but with null data, which Close() takes as
            // nothing to count.
            entry.SetHandlers(this, this);
            entry.SetData(nullptr);
            entry.SetStatus(kFileStatusOtherFailure);
            return false;
        }
        return LocalFileSystemPosix::Open(entry, mode, flags);
    }
    bool Read(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* outCount) override
    {
        if (Fault())
            return Failed(entry, outCount);
        return LocalFileSystemPosix::Read(entry, size, buffer, outCount);
    }
    bool Write(FileSystemEntry& entry, uint64_t size, const void* buffer, uint64_t* outCount) override
    {
        if (Fault())
            return Failed(entry, outCount);
        return LocalFileSystemPosix::Write(entry, size, buffer, outCount);
    }
    bool Close(FileSystemEntry& entry) override
    {
        // A failed close leaves the stream to the accessor's destructor.
        if (entry.Data() != nullptr && Fault())
            return Failed(entry, nullptr);
        return LocalFileSystemPosix::Close(entry);
    }
    bool Move(FileSystemEntry& source, FileSystemEntry& destination) override
    {
        // Compared before Fault() runs, so a refused move from devA/f to devB/f takes no number
        // and the numbering goes on with the operation after it.
        if (Device(source.Path()) != Device(destination.Path()))
        {
            source.SetStatus(kFileStatusDifferentDevice);
            return false;
        }
        std::string to = destination.Path();
        // The size test guards the subtraction, which would wrap around for a path shorter than
        // the suffix.
        if (!denyMoveSuffix.empty() && to.size() >= denyMoveSuffix.size() &&
            to.compare(to.size() - denyMoveSuffix.size(), denyMoveSuffix.size(), denyMoveSuffix) == 0)
        {
            source.SetStatus(kFileStatusAccessDenied);
            return false;
        }
        if (Fault())
            return Failed(source, nullptr);
        return LocalFileSystemPosix::Move(source, destination);
    }
    bool Delete(FileSystemEntry& entry, bool recursive) override
    {
        if (Fault())
            return false;
        return LocalFileSystemPosix::Delete(entry, recursive);
    }
    bool CreateDirectory(FileSystemEntry& entry) override
    {
        if (Fault())
            return false;
        return LocalFileSystemPosix::CreateDirectory(entry);
    }
    bool Enumerate(FileSystemEntry& entry, dynamic_array<FileEntryInfo>& outList, bool recursive,
                   uint64_t* reserved, uint32_t filterFlags) override
    {
        if (Fault())
            return false;
        return LocalFileSystemPosix::Enumerate(entry, outList, recursive, reserved, filterFlags);
    }

private:
    bool Fault()
    {
        // Equality holds for one step only, so operations after the failing one work again and
        // recovery code can run. With failAt 3, steps 1 and 2 pass, 3 fails and 4 passes.
        if (++steps != failAt)
            return false;
        faulted = true;
        return true;
    }
    static bool Failed(FileSystemEntry& entry, uint64_t* outCount)
    {
        // Close() and Move() have no byte count and pass null.
        if (outCount != nullptr)
            *outCount = 0;
        entry.SetStatus(kFileStatusOtherFailure);
        return false;
    }
    std::string Device(const char* path) const
    {
        // The path must be at least as long as the root, since substr throws past the end. With
        // root "/r" and path "/r/devA/f", `rest` is "/devA/f", `start` is 1, `end` is 5 and the
        // result is "devA". The root itself gives an empty name.
        std::string rest = std::string(path).substr(m_Root.size());
        size_t start = rest.find_first_not_of('/');
        if (start == std::string::npos)
            return "";
        size_t end = rest.find('/', start);
        std::string device = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return device;
    }

    std::string m_Root;
};
