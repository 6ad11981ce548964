/*
 * Keeps one process-wide table of internal calls by name behind a reader-writer lock: registering
 * and clearing take it alone, lookups share it. An ICall slot resolves its name here on first use,
 * then has the entry's type tag checked in debug builds.
 */
#include "Platform/Calvex/InternalCall.h"

#include "Platform/Calvex/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace calvex
{
namespace
{
std::shared_mutex s_TableLock;
std::map<std::string, InternalCallEntry, std::less<>>& Table()
{
    static std::map<std::string, InternalCallEntry, std::less<>> s_Table;
    return s_Table;
}

InternalCallEntry Find(std::string_view name)
{
    std::shared_lock<std::shared_mutex> lock(s_TableLock);
    auto it = Table().find(name);
    // The entry is copied while the lock is held, so a later registration or clear cannot change
    // what the caller got.
    return it == Table().end() ? InternalCallEntry{nullptr, nullptr} : it->second;
}
} // namespace

void RegisterInternalCallAddress(const char* name, void* function, const std::type_info* tag)
{
    std::unique_lock<std::shared_mutex> lock(s_TableLock);
    Table()[name] = InternalCallEntry{function, tag};
}

InternalCallEntry ResolveInternalCall(const char* name)
{
    if (name == nullptr)
        return {nullptr, nullptr};
    const std::string_view full(name);
    InternalCallEntry entry = Find(full);
    if (entry.function != nullptr)
        return entry;
    // A name with a signature, such as "Type::Call(int)", falls back to "Type::Call", so one
    // registration can serve several overloads.
    const size_t paren = full.find('(');
    if (paren == std::string_view::npos)
        return {nullptr, nullptr};
    return Find(full.substr(0, paren));
}

void ClearInternalCalls()
{
    std::unique_lock<std::shared_mutex> lock(s_TableLock);
    Table().clear();
}

void CheckInternalCallTag(const char* name, const InternalCallEntry& entry, const std::type_info& expected)
{
#ifndef NDEBUG
    // An entry registered without a tag is not checked.
    if (entry.function != nullptr && entry.tag != nullptr && *entry.tag != expected)
    {
        std::fprintf(stderr, "calvex: internal call %s registered with another signature\n", name);
        std::abort();
    }
#else
    (void)name;
    (void)entry;
    (void)expected;
#endif
}
} // namespace calvex
