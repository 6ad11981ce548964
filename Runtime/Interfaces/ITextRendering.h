#pragma once

namespace TextRendering
{
// What the engine asks of the text module: fonts and text measuring.
// Its operations are added by the module and its callers as they need them.
class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
};
} // namespace TextRendering
