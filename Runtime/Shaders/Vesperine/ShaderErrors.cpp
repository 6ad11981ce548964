/*
 * Keeps one load's messages sorted with errors ahead of warnings, so the first entry alone tells
 * whether the load has failed.
 */
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"

#include <tuple>

namespace Vesperine
{
// The platform text and extra take no part, so messages that differ only there count as
// duplicates.
bool ShaderErrors::Order::operator()(const ShaderErrorMessage& a, const ShaderErrorMessage& b) const
{
    return std::tie(a.warning, a.file, a.line, a.platformNumber, a.message) <
           std::tie(b.warning, b.file, b.line, b.platformNumber, b.message);
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning)
{
    ShaderErrorMessage entry;
    entry.message = message;
    entry.line = line;
    entry.warning = warning;
    m_Messages.insert(std::move(entry));
}

bool ShaderErrors::HasErrors() const
{
    // Errors sort first.
    return !m_Messages.empty() && !m_Messages.begin()->warning;
}
} // namespace Vesperine
