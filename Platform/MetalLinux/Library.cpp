/*
 * Looks up function names in source text and keeps one process-wide pending compile outcome, which
 * SetNextCompileOutcome stores and the next compile takes once, under a mutex.
 */
#include "Platform/MetalLinux/Library.h"

#include <cctype>
#include <mutex>

namespace mtl
{
namespace
{
std::mutex s_Mutex;
bool s_HasOutcome = false;
CompileOutcome s_Outcome = CompileOutcome::kError;
std::string s_Message;

bool IsWordChar(char c)
{
    // The cast matters because isalnum is undefined for negative char values other than EOF.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}
} // namespace

Function* Library::NewFunctionWithName(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // Searches on after a partial-word hit: for "main" in "main0 main", offset 0 fails because '0'
    // follows, and offset 6 matches.
    for (size_t at = m_Source.find(name); at != std::string::npos; at = m_Source.find(name, at + 1))
    {
        const size_t end = at + name.size();
        const bool startsWord = at == 0 || !IsWordChar(m_Source[at - 1]);
        const bool endsWord = end == m_Source.size() || !IsWordChar(m_Source[end]);
        if (startsWord && endsWord)
            return new Function(name);
    }
    return nullptr;
}

// A second call before a compile replaces the first outcome.
void SetNextCompileOutcome(CompileOutcome outcome, std::string message)
{
    std::lock_guard lock(s_Mutex);
    s_HasOutcome = true;
    s_Outcome = outcome;
    s_Message = std::move(message);
}

bool TakeNextCompileOutcome(CompileOutcome& outcome, std::string& message)
{
    std::lock_guard lock(s_Mutex);
    if (!s_HasOutcome)
        return false;
    s_HasOutcome = false;
    outcome = s_Outcome;
    message = std::move(s_Message);
    return true;
}
} // namespace mtl
