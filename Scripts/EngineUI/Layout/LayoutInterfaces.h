#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// How components take part in automatic layout; a game's class joins by `r.Implements<I>()`. Axis 0 is
// the width, 1 the height. A size source reports min, preferred and flexible sizes (negative: it does not
// set that size), each axis read only after its compute call. A driver sets rect transforms on one axis:
// a self driver its own, a group driver its children's. An exclusion answering true on every exclusion
// component of an object leaves the object out of its parent's group.
namespace OrvelEngine::UI
{
class ILayoutSizeSource
{
public:
    virtual void ComputeHorizontalSizes() = 0;
    virtual void ComputeVerticalSizes() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
    static void Reflect(calvex::ClassBuilder<ILayoutSizeSource>& r);

protected:
    ~ILayoutSizeSource() = default;
};

class ILayoutDriver
{
public:
    virtual void ApplyHorizontalLayout() = 0;
    virtual void ApplyVerticalLayout() = 0;
    static void Reflect(calvex::ClassBuilder<ILayoutDriver>& r);

protected:
    ~ILayoutDriver() = default;
};

// Markers a driver adds beside ILayoutDriver: which kind it is decides its turn in the placement pass.
class ILayoutSelfDriver
{
public:
    static void Reflect(calvex::ClassBuilder<ILayoutSelfDriver>& r);

protected:
    ~ILayoutSelfDriver() = default;
};

class ILayoutGroupDriver
{
public:
    static void Reflect(calvex::ClassBuilder<ILayoutGroupDriver>& r);

protected:
    ~ILayoutGroupDriver() = default;
};

class ILayoutExclusion
{
public:
    virtual bool get_excludeFromLayout() = 0;
    static void Reflect(calvex::ClassBuilder<ILayoutExclusion>& r);

protected:
    ~ILayoutExclusion() = default;
};

void RegisterLayoutInterfaces(calvex::AssemblyBuilder& a);
} // namespace OrvelEngine::UI
