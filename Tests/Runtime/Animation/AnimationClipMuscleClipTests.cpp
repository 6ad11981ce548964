#include "Runtime/Animation/AnimationClip.h"

#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace trovant;

using AnimationClipMuscleClip = LogTest;

// A clip without a muscle clip is written with a complete default one, which it keeps; read back, the muscle
// clip still counts as absent because its size is 0.
TEST_F(AnimationClipMuscleClip, AClipWithoutOneWritesADefaultAndStaysWithout)
{
    AnimationClip written;
    written.SetName("Idle");
    ASSERT_EQ(written.GetMuscleClip(), nullptr);
    const dynamic_array<uint8_t> bytes = WriteToBytes(written);
    ASSERT_NE(written.m_MuscleClip, nullptr);
    EXPECT_EQ(written.GetMuscleClip(), nullptr);
    EXPECT_EQ(WriteToBytes(written).size(), bytes.size());

    AnimationClip read;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    EXPECT_EQ(read.GetMuscleClip(), nullptr);
    ASSERT_NE(read.m_MuscleClip, nullptr);
    EXPECT_EQ(read.m_MuscleClip->m_StopTime, 1.0f);
    EXPECT_EQ(read.m_MuscleClip->m_IndexArray[154], -1);
    EXPECT_TRUE(read.m_MuscleClip->m_KeepOriginalPositionY);
    EXPECT_TRUE(m_Capture.entries.empty());
}

// A muscle clip whose indices the validator refuses is left out with one error naming the clip; a sound one
// with the same arrays loads.
TEST_F(AnimationClipMuscleClip, AnIndexBeyondTheCurvesDropsTheMuscleClipWithOneError)
{
    for (int32_t index : {2, 3})
    {
        SCOPED_TRACE(index);
        m_Capture.entries.clear();
        AnimationClip written;
        written.SetName("Walk");
        clip_builder::ClipDescription d;
        d.constants = {1.0f, 2.0f, 3.0f};
        d.bindingCount = 3;
        written.m_MuscleClip = clip_builder::Build(written.GetAllocator(), d);
        written.m_MuscleClip->m_IndexArray[50] = index;
        written.m_MuscleClipSize = 4096;
        AnimationClip read;
        ReadFromBytes<BinaryStreamReader>(read, WriteToBytes(written));
        size_t named = 0;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            named +=
                entry.message.find("AnimationClip 'Walk' has a damaged muscle clip") != std::string::npos;
        if (index == 2)
        {
            ASSERT_NE(read.GetMuscleClip(), nullptr);
            EXPECT_EQ(read.GetMuscleClip()->m_Clip->m_ConstantClip.data[2], 3.0f);
            EXPECT_EQ(named, 0u);
        }
        else
        {
            EXPECT_EQ(read.GetMuscleClip(), nullptr);
            EXPECT_EQ(named, 1u);
            EXPECT_EQ(m_Capture.entries.size(), 1u);
        }
    }
}

} // namespace
