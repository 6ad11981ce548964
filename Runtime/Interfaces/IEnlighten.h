#pragma once

// What the engine asks of the real-time global-illumination runtime.
// Its operations are added by the module and its callers as they need them.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;
};
