#pragma once

// What the engine asks of the immediate-mode GUI module: running OnGUI of script components.
// Its operations are added by the module and its callers as they need them.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
};
