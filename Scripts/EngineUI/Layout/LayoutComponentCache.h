#pragma once

#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineUI/Layout/LayoutInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The layout components of the objects layout looks at, gathered once per object and kept while no game
// object's component list changes: a rebuild looks at each child's components about nine times (both size
// passes, both placement passes, its group's child collection and four size queries), and a rebuild with
// nothing changed since the last one gathers nothing. A component a game adds or removes, during a rebuild
// (from its own layout code or a message) or between rebuilds, is seen at the next look at any object; a
// component destroyed with its object is skipped as gone. Whether a behaviour is active and enabled is
// kept too, while no behaviour anywhere becomes active or stops being so; the answer is that of the last
// look, so a caller asks it before running game code that might change it.
//
// What a look answers stays alive until the outermost scope closes. The cache holds references to the
// components' managed objects between operations and lets them go when the scripting runtime shuts down.
// Main thread only.
namespace OrvelEngine::UI
{
enum LayoutComponentRole : uint8_t
{
    kLayoutSizeSource = 1,
    kLayoutDriver = 2,
    kLayoutSelfDriver = 4,
    kLayoutGroupDriver = 8,
    kLayoutExclusion = 16,
    kLayoutBehaviour = 32, // has an enabled flag: active and enabled is asked at each use
};

// One component of an object, with the layout roles it has; each role is looked up at its first use, so
// an operation asking one role pays for that one only.
class LayoutComponent
{
public:
    explicit LayoutComponent(calvex::Ref<Component> component) : m_Component(std::move(component)) {}

    const calvex::Ref<Component>& component() const { return m_Component; }
    bool Has(uint8_t role) const
    {
        if ((m_Known & role) == 0)
            Learn(role);
        return (m_Roles & role) != 0;
    }
    // Still exists and, for a behaviour, is active and enabled, as at the last look at any object.
    bool IsActive() const;
    // The interfaces of the roles, found when the role was learnt (only for a component that has the role).
    ILayoutSizeSource* source() const { return m_Source; }
    ILayoutDriver* driver() const { return m_Driver; }
    ILayoutExclusion* exclusion() const { return m_Exclusion; }

private:
    void Learn(uint8_t role) const;

    calvex::Ref<Component> m_Component;
    // Within m_Component, which keeps them alive: the passes call them once per child and pass.
    mutable ILayoutSizeSource* m_Source = nullptr;
    mutable ILayoutDriver* m_Driver = nullptr;
    mutable ILayoutExclusion* m_Exclusion = nullptr;
    mutable uint32_t m_ActiveSeen = 0; // the cache's active-state round m_Active was asked in
    mutable uint8_t m_Roles = 0;
    mutable uint8_t m_Known = 0;
    mutable bool m_Active = false;
};

class LayoutComponentCache
{
public:
    // Opens the cache for the caller's operation; nested scopes share the outermost one's entries.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // The components of the object of `transform` (existing), in component order. Valid until the
    // outermost scope closes; a scope must be open.
    static const std::vector<LayoutComponent>& Of(Component& transform);
};

// The active components of an object with a role, in component order, as they are at the call: callers
// run game code between gathering and using them. A cache scope must be open.
class ActiveLayoutComponents
{
public:
    ActiveLayoutComponents(Component& transform, uint8_t role);
    size_t Count() const { return m_Count; }
    const LayoutComponent& At(size_t i) const { return i < kInline ? *m_Inline[i] : *m_More[i - kInline]; }

private:
    static constexpr size_t kInline = 8;
    const LayoutComponent* m_Inline[kInline];
    std::vector<const LayoutComponent*> m_More;
    size_t m_Count = 0;
};
} // namespace OrvelEngine::UI
