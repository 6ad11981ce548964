#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationRegistration.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Scene/BatchDelete.h"
#include "Runtime/Shaders/SetPassRecord.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Objects whose destructors used to reach what the main thread keeps using
// (a clip's list of states, a renderer in the renderer scene, the set-pass
// record, a mesh's and an avatar's users, the scene's root list), deleted on
// the batch-delete thread while the main thread plays on. The thread
// sanitizer sees any destructor that still reaches them; the checks see that
// the main thread's part of the destruction left them before the hand-over.
class DestructorsOffTheMainThreadThreaded : public RendererFixture
{
protected:
    void RegisterTestClasses() override
    {
        RendererFixture::RegisterTestClasses();
        RegisterInputSubsystem();
        RegisterAnimationSubsystem();
    }
    void SetUp() override
    {
        RendererFixture::SetUp();
        m_Time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
        m_Time->BeginFrame(0.0);
        InitializeBatchDelete();
    }
    void TearDown() override
    {
        ShutdownBatchDelete();
        DestroyObjectInstance(m_Clip);
        GetManagerTable().SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectInstance(m_Time);
        RendererFixture::TearDown();
    }

    template <typename T> static T* Produce()
    {
        return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    }
    static Animation& Animated(Orvel::GameObject& gameObject, AnimationClip& clip)
    {
        auto* animation = static_cast<Animation*>(gameObject.FindComponentOfClass(Animation::kClassID));
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip.GetInstanceID()));
        animation->BuildStates();
        return *animation;
    }
    size_t ClipStateCount()
    {
        size_t count = 0;
        AnimationClipStateLink& head = m_Clip->GetStates();
        for (AnimationClipStateLink* link = head.next; link != &head; link = link->next)
            ++count;
        return count;
    }

    TimeManager* m_Time = nullptr;
    AnimationClip* m_Clip = nullptr;
};
} // namespace

TEST_F(DestructorsOffTheMainThreadThreaded, TheirSharedStateIsLeftBeforeTheHandOver)
{
    ASSERT_TRUE(IsBatchDeleteRunning());
    m_Clip = Produce<AnimationClip>();
    m_Clip->SetName("Walk");
    m_Clip->m_Legacy = true;
    Orvel::GameObject* keptObject = CreateGameObject("Kept", {"Transform", "Animation"});
    Animation& kept = Animated(*keptObject, *m_Clip);
    Orvel::GameObject* doomedObject =
        CreateGameObject("Doomed", {"Transform", "MeshFilter", "MeshRenderer", "Animation"});
    Animated(*doomedObject, *m_Clip);
    Mesh& mesh = *Produce<Mesh>();
    static_cast<MeshFilter*>(doomedObject->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(&mesh);
    Shader* shader = Produce<Shader>();
    Avatar* avatar = Produce<Avatar>();
    ASSERT_EQ(ClipStateCount(), 2u);

    DestroyObjectImmediate(doomedObject, false);
    const int32_t assets[] = {mesh.GetInstanceID(), shader->GetInstanceID(), avatar->GetInstanceID()};
    DeleteObjectsByInstanceID(assets, std::size(assets));
    EXPECT_EQ(ClipStateCount(), 1u) << "the doomed state left the clip on the main thread";

    // The main thread plays on: the kept state is made anew (leaving and joining the clip's list) and
    // the set-pass record is written, while the deleter runs the destructors.
    for (int i = 0; i < 200; ++i)
    {
        kept.AddClip(m_Clip, "Walk", INT_MIN, INT_MAX, false);
        SetSetPassRecord(SetPassRecord{i + 1, nullptr});
        ClearSetPassRecordOf(i + 1);
    }
    FlushBatchDelete();
    EXPECT_EQ(ClipStateCount(), 1u);
    EXPECT_EQ(GetSetPassRecord(), nullptr);
}
