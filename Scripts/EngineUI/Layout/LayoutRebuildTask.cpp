/*
 * Turns layout requests into queued tasks, one per root, and runs the size and placement passes
 * for them. A request climbs to its root, takes a task from the pool, binds it and registers it
 * with the canvas update, which later calls Rebuild and then LayoutComplete. The set of queued
 * roots and the pool have to stay in step with that cycle: a root enters the set when its task is
 * accepted and leaves it when the task completes. Pass numbers are shared by all rebuilds,
 * including nested ones.
 */
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"

#include "Platform/Calvex/ShutdownHandlers.h"
#include "Scripts/EngineUI/Core/ReusePool.h"
#include "Scripts/EngineUI/Layout/LayoutComponentCache.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
void ResetTask(const Ref<LayoutRebuildTask>& task)
{
    task->Reset();
}

// Declared ahead because ReleaseIdleTasks needs the pool, while the pool's set-up registers
// ReleaseIdleTasks.
ReusePool<LayoutRebuildTask>& Tasks();

void ReleaseIdleTasks()
{
    Tasks().ReleaseIdle();
}

// Idle tasks are managed objects held from a C++ static: they go at the runtime's shutdown.
ReusePool<LayoutRebuildTask>& Tasks()
{
    static ReusePool<LayoutRebuildTask>* pool = []
    {
        // Runs once, on the first use of the pool, so the handlers are added a single time and not
        // before something touches layout tasks.
        RectTransform::AddReapplyDrivenPropertiesHandler(RectTransform::ReapplyDrivenPropertiesHandler::Bind<
                                                         &LayoutRebuildTask::OnDrivenPropertiesReapplied>());
        calvex::AddShutdownHandler(&ReleaseIdleTasks);
        // Allocated and not deleted, so the pool itself is not subject to the destruction order of
        // C++ statics; its idle tasks go through the shutdown handler.
        return new ReusePool<LayoutRebuildTask>(nullptr, &ResetTask);
    }();
    return *pool;
}

// The roots with a task in the canvas update's layout queue: the queue itself tells tasks apart by
// identity, a root is queued once by its hash.
std::unordered_set<int32_t>& QueuedRoots()
{
    static std::unordered_set<int32_t> roots;
    return roots;
}

uint32_t s_PassCount = 0;
uint32_t s_CurrentPass = 0;

// Runs one pass under a number of its own; a rebuild run from within a pass leaves the outer pass's
// number in place when it returns, and its own numbers tell the outer groups that it ran.
template <class Pass> void NumberedPass(Pass pass)
{
    // When the counter wraps round to 0 it steps on to 1, because 0 means that no pass is running.
    if (++s_PassCount == 0)
        ++s_PassCount;
    s_CurrentPass = s_PassCount;
    pass();
}

bool IsGone(const Ref<RectTransform>& rect)
{
    return rect == nullptr;
}

// A null rect answers false, which is what ends the climb in RequestLayoutRebuild at the top of
// the hierarchy.
bool HasActive(const Ref<RectTransform>& r, uint8_t role)
{
    if (IsGone(r))
        return false;
    for (const LayoutComponent& c : LayoutComponentCache::Of(*r))
        if (c.Has(role) && c.IsActive())
            return true;
    return false;
}

// A child with a plain Transform gives null, and the recursive passes stop there, so rects beneath
// it are not visited.
Ref<RectTransform> ChildRect(const Ref<RectTransform>& r, int32_t index)
{
    const Ref<Transform> child = r->GetChild(index);
    if (child == nullptr || !calvex::IsInstanceOf(child.Get(), calvex::ClassOf<RectTransform>()))
        return nullptr;
    return Ref<RectTransform>(static_cast<RectTransform*>(child.Get()));
}

Ref<RectTransform> ParentRect(const Ref<RectTransform>& r)
{
    const Ref<Transform> parent = r->get_parent();
    if (parent == nullptr || !calvex::IsInstanceOf(parent.Get(), calvex::ClassOf<RectTransform>()))
        return nullptr;
    return Ref<RectTransform>(static_cast<RectTransform*>(parent.Get()));
}

using SizeAction = void (ILayoutSizeSource::*)();
using DriverAction = void (ILayoutDriver::*)();

void ComputeSizesRecursive(const Ref<RectTransform>& r, SizeAction action)
{
    if (IsGone(r))
        return;
    const ActiveLayoutComponents sources(*r, kLayoutSizeSource);
    if (sources.Count() == 0)
        return; // nothing here reports a size, so nothing below can reach a group through it
    // Children go first, so that a group reads sizes its children have already computed in this
    // pass.
    for (int32_t i = 0; i < r->get_childCount(); ++i)
        ComputeSizesRecursive(ChildRect(r, i), action);
    for (size_t i = 0; i < sources.Count(); ++i)
        (sources.At(i).source()->*action)();
}

void ApplyLayoutRecursive(const Ref<RectTransform>& r, DriverAction action)
{
    if (IsGone(r))
        return;
    // The walk also ends at an object without an active driver, so a layout nested below such an
    // object is not reached from this root and needs a request of its own.
    const ActiveLayoutComponents drivers(*r, kLayoutDriver);
    if (drivers.Count() == 0)
        return;
    // An object takes its own size before its groups place the children within it.
    for (const bool selfPass : {true, false})
        for (size_t i = 0; i < drivers.Count(); ++i)
            if (drivers.At(i).Has(kLayoutSelfDriver) == selfPass)
                (drivers.At(i).driver()->*action)();
    // Parents go first here: a child that is itself a group divides up the size it has just been
    // given.
    for (int32_t i = 0; i < r->get_childCount(); ++i)
        ApplyLayoutRecursive(ChildRect(r, i), action);
}

void QueueRootRebuild(const Ref<RectTransform>& root)
{
    if (IsGone(root))
        return;
    Ref<LayoutRebuildTask> task = Tasks().Take();
    task->Bind(root);
    // The set is checked first, because the registry would accept a second task for the same root
    // as a different element. A refused task goes straight back to the pool and the root is not
    // added to the set.
    if (QueuedRoots().count(task->get_targetHash()) != 0 ||
        !CanvasUpdateRegistry::TryRegisterForLayoutRebuild(Ref<ICanvasElement>::FromObject(task.Get())))
    {
        Tasks().Return(std::move(task));
        return;
    }
    QueuedRoots().insert(task->get_targetHash());
}
} // namespace

void LayoutRebuildTask::Reflect(calvex::ClassBuilder<LayoutRebuildTask>& r)
{
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ICanvasElement>();
    r.Field("m_Target", &LayoutRebuildTask::m_Target, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Field("m_TargetHash", &LayoutRebuildTask::m_TargetHash,
            calvex::FA::Private | calvex::FA::NotSerialized);
    r.Property("target", &LayoutRebuildTask::get_target);
    r.Method("RequestLayoutRebuild", &LayoutRebuildTask::RequestLayoutRebuild);
    r.Method("RebuildLayoutNow", &LayoutRebuildTask::RebuildLayoutNow);
    r.Method("Rebuild", &LayoutRebuildTask::Rebuild, kVirtual);
    r.Method("get_transform", &LayoutRebuildTask::get_transform, kVirtual);
    r.Method("LayoutComplete", &LayoutRebuildTask::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &LayoutRebuildTask::GraphicUpdateComplete, kVirtual);
    r.Method("IsDestroyed", &LayoutRebuildTask::IsDestroyed, kVirtual);
    r.Method("GetHashCode", &LayoutRebuildTask::GetHashCode, kVirtual);
    r.Method("ToString", &LayoutRebuildTask::ToString, kVirtual);
}

void LayoutRebuildTask::RequestLayoutRebuild(const Ref<RectTransform>& rect)
{
    if (IsGone(rect))
        return;
    const LayoutComponentCache::Scope scope;
    Ref<RectTransform> root = rect;
    // The climb stops at the first parent without an active group. With rect C in group B in group
    // A, and no group above A, the root is A; if B's group is disabled, the climb ends at once and
    // C is its own root.
    for (Ref<RectTransform> parent = ParentRect(root); HasActive(parent, kLayoutGroupDriver);
         parent = ParentRect(root))
        root = parent;
    // Applies only when the climb went nowhere; a root found above the rect is known to have an
    // active group.
    if (root.Get() == rect.Get() && !HasActive(rect, kLayoutDriver))
        return; // nothing on or above the rect lays it out
    QueueRootRebuild(root);
}

// Does not touch the queued roots, so a task already waiting for the same rect still runs later. A
// null rect is harmless, as each pass returns at once.
void LayoutRebuildTask::RebuildLayoutNow(const Ref<RectTransform>& rect)
{
    Ref<LayoutRebuildTask> task = Tasks().Take();
    task->Bind(rect);
    task->Rebuild(CanvasUpdateStage::Layout);
    Tasks().Return(std::move(task));
}

void LayoutRebuildTask::OnDrivenPropertiesReapplied(Ref<RectTransform> rect)
{
    RequestLayoutRebuild(rect);
}

uint32_t LayoutRebuildTask::currentPass()
{
    return s_CurrentPass;
}

int32_t LayoutRebuildTask::createdTaskCount()
{
    return Tasks().createdCount();
}

int32_t LayoutRebuildTask::idleTaskCount()
{
    return Tasks().idleCount();
}

void LayoutRebuildTask::Bind(const Ref<RectTransform>& rect)
{
    m_Target = rect;
    // The instance ID is copied while the rect is alive, so that LayoutComplete can still find the
    // queue entry if the rect is destroyed before then.
    m_TargetHash = IsGone(rect) ? 0 : rect->GetInstanceID();
}

void LayoutRebuildTask::Reset()
{
    m_Target = nullptr;
    m_TargetHash = 0;
}

Ref<calvex::String> LayoutRebuildTask::ToString()
{
    std::string text = "(Layout Rebuilder for) ";
    text += IsGone(m_Target) ? std::string("null") : m_Target->get_name()->ToUtf8();
    return calvex::NewString(text);
}

void LayoutRebuildTask::Rebuild(CanvasUpdateStage stage)
{
    if (stage != CanvasUpdateStage::Layout)
        return;
    const LayoutComponentCache::Scope scope;
    // A layout call may itself run RebuildLayoutNow. If that happens in pass 2, the inner rebuild
    // takes 3 to 6 and puts 2 back, and the outer one goes on with 7.
    const uint32_t outerPass = s_CurrentPass;
    NumberedPass([this] { ComputeSizesRecursive(m_Target, &ILayoutSizeSource::ComputeHorizontalSizes); });
    NumberedPass([this] { ApplyLayoutRecursive(m_Target, &ILayoutDriver::ApplyHorizontalLayout); });
    // Heights are computed only after the widths have been applied, so a source whose height
    // depends on its width can read the final width.
    NumberedPass([this] { ComputeSizesRecursive(m_Target, &ILayoutSizeSource::ComputeVerticalSizes); });
    NumberedPass([this] { ApplyLayoutRecursive(m_Target, &ILayoutDriver::ApplyVerticalLayout); });
    s_CurrentPass = outerPass;
}

Ref<Transform> LayoutRebuildTask::get_transform()
{
    return m_Target;
}

void LayoutRebuildTask::LayoutComplete()
{
    // Erased before the task is returned, because Reset sets the hash to 0 and the root would then
    // stay marked as queued, blocking its later requests.
    QueuedRoots().erase(m_TargetHash);
    Tasks().Return(Ref<LayoutRebuildTask>(this));
}

bool LayoutRebuildTask::IsDestroyed()
{
    // Tells the canvas update that the root has gone while its task was waiting.
    return IsGone(m_Target);
}
} // namespace OrvelEngine::UI
