#include "Runtime/Shaders/ShaderKeywordSet.h"

#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace
{
bool InRange(int32_t index)
{
    return index >= 0 && index < kMaxShaderKeywords;
}

uint64_t Bit(int32_t index)
{
    return uint64_t(1) << (index % 64);
}
} // namespace

void ShaderKeywordSet::Enable(int32_t index)
{
    if (InRange(index))
        words[index / 64] |= Bit(index);
}

void ShaderKeywordSet::Disable(int32_t index)
{
    if (InRange(index))
        words[index / 64] &= ~Bit(index);
}

bool ShaderKeywordSet::IsEnabled(int32_t index) const
{
    return InRange(index) && (words[index / 64] & Bit(index)) != 0;
}

int32_t ShaderKeywordSet::Count() const
{
    return std::popcount(words[0]) + std::popcount(words[1]);
}

void ShaderKeywordSet::FromString(const char* text)
{
    Reset();
    std::string_view rest(text);
    std::string piece;
    while (!rest.empty())
    {
        const size_t space = rest.find(' ');
        piece.assign(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        if (!piece.empty())
            Enable(GetShaderKeywordIndex(piece.c_str()));
    }
}

std::vector<std::string> ShaderKeywordSet::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(size_t(Count()));
    for (int32_t index = 0; index < kMaxShaderKeywords; ++index)
        if (IsEnabled(index))
            names.emplace_back(GetShaderKeywordName(index));
    std::sort(names.begin(), names.end());
    return names;
}

std::string ShaderKeywordSet::ToString() const
{
    const std::vector<std::string> names = GetNames();
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i != 0)
            text += ' ';
        text += names[i];
    }
    return text;
}
