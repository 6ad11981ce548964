/*
 * Checks that identifiers are interned: asking twice for one text and one kind gives the same
 * object, so callers can compare identifiers by pointer. Parameters, parts, drawables and
 * deformers are kept apart even when their texts are equal. The last test takes the managed route,
 * finding the class and its Get by name, and must arrive at the same object as the direct call.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetId.h"

namespace
{
using namespace Puppet;
using Identifiers = CharacterModelFixture;

// Compares identity, not text. Both sides are cast to the common base so that references of
// different kinds can be compared at all.
template <class A, class B> bool Same(const calvex::Ref<A>& a, const calvex::Ref<B>& b)
{
    return static_cast<const calvex::MObject*>(a.Get()) == static_cast<const calvex::MObject*>(b.Get());
}

TEST_F(Identifiers, OneObjectPerTextAndKind)
{
    const calvex::Ref<ParameterId> angle = ParameterId::Get("IdTestAngle");
    EXPECT_TRUE(Same(angle, ParameterId::Get("IdTestAngle")));
    // A literal and a managed string of equal text must lead to one entry.
    EXPECT_TRUE(Same(angle, ParameterId::Get(calvex::NewString(std::string_view("IdTestAngle")))));
    EXPECT_EQ(angle->ToString()->ToUtf8(), "IdTestAngle");
    // Every kind has a registry of its own.
    const calvex::Ref<PartId> part = PartId::Get("IdTestAngle");
    const calvex::Ref<DrawableId> drawable = DrawableId::Get("IdTestAngle");
    const calvex::Ref<DeformerId> deformer = DeformerId::Get("IdTestAngle");
    EXPECT_FALSE(Same(angle, part));
    EXPECT_FALSE(Same(part, drawable));
    EXPECT_FALSE(Same(drawable, deformer));
    EXPECT_TRUE(Same(part, PartId::Get("IdTestAngle")));
    EXPECT_TRUE(Same(deformer, DeformerId::Get("IdTestAngle")));
}

TEST_F(Identifiers, TextsCompareExactlyAndTheEmptyTextIsAName)
{
    EXPECT_FALSE(Same(ParameterId::Get("IdTestEye"), ParameterId::Get("idtesteye")));
    const calvex::Ref<DrawableId> empty = DrawableId::Get("");
    ASSERT_FALSE(empty.IsNull());
    EXPECT_TRUE(Same(empty, DrawableId::Get("")));
    EXPECT_EQ(empty->ToString()->ToUtf8(), "");
    // A null string is refused, unlike the empty text above, which is a valid name.
    EXPECT_EQ(Raised([] { ParameterId::Get(calvex::Ref<calvex::String>()); }),
              "System.ArgumentNullException: Value cannot be null.\nParameter name: key");
}

TEST_F(Identifiers, TheRootIsTheDeformerOfTheRootName)
{
    // Get of the root name may run before the first Root call (a file naming it): one object all the same.
    const calvex::Ref<DeformerId> byName = DeformerId::Get(kRootDeformerName);
    EXPECT_TRUE(Same(DeformerId::Root(), byName));
    EXPECT_TRUE(Same(DeformerId::Root(), DeformerId::Root()));
    EXPECT_FALSE(Same(DeformerId::Root(), PartId::Get(kRootDeformerName)));
}

TEST_F(Identifiers, ScriptsReachTheRegistriesThroughTheManagedClasses)
{
    const calvex::ClassInfo* klass =
        calvex::FindClassInImage(calvex::FindImage(kAssemblyFileName), kManagedNamespace, "ParameterId");
    // The checks on both look-ups are assertions because the following calls need the pointers.
    ASSERT_NE(klass, nullptr);
    const calvex::MethodInfo* get = calvex::FindOwnMethod(klass, "Get", 1);
    ASSERT_NE(get, nullptr);
    calvex::Ref<calvex::String> text = calvex::NewString(std::string_view("IdTestManaged"));
    // The array holds a raw pointer, while the reference in text stays in scope for the whole
    // call.
    void* arguments[] = {text.Get()};
    calvex::Ref<calvex::MObject> raised;
    // Get is called without an instance, and an exception would arrive in raised, which is checked
    // before the result.
    calvex::MObject* result = calvex::Invoke(get, nullptr, arguments, &raised);
    EXPECT_TRUE(raised.IsNull());
    EXPECT_EQ(result, static_cast<calvex::MObject*>(ParameterId::Get("IdTestManaged").Get()));
}
} // namespace
