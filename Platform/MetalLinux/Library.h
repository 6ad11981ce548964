#pragma once

#include "Platform/MetalLinux/Object.h"

#include <string>

namespace mtl
{
// What a refused or warned-about creation says, as the device's callers
// print it.
struct Error
{
    std::string description;
    std::string failureReason;
};

// A shader function: only its name; nothing is compiled.
class Function : public Object
{
public:
    explicit Function(std::string name) : m_Name(std::move(name)) {}
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
};

// A library keeps the source text it was made from. A function is found
// when the text holds its name as a whole word (letters, digits and '_'
// make up words).
class Library : public Object
{
public:
    explicit Library(std::string source) : m_Source(std::move(source)) {}
    const std::string& Source() const { return m_Source; }
    // Null when the name is not in the text; else a new function.
    Function* NewFunctionWithName(const std::string& name) const;

private:
    std::string m_Source;
};

// Makes the next library compile (on any device) report an error (no
// library) or a warning (library made, the error record filled). The
// message becomes the error's description.
enum class CompileOutcome
{
    kError,
    kWarning,
};
void SetNextCompileOutcome(CompileOutcome outcome, std::string message);
// Consumed by a compile: whether one was set, and it.
bool TakeNextCompileOutcome(CompileOutcome& outcome, std::string& message);
} // namespace mtl
