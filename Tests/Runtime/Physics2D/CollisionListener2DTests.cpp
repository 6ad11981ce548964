/*
 * Checks how 2D collision pairs are stored and how they turn into enter, stay and exit messages.
 * The table tests use made-up collider addresses and look at the slots directly, since the order
 * of a walk over them is part of what is fixed. The listener tests build real boxes, step the
 * manager and read the receipts that Record adds to the shared s_Receipts list, with Lines turning
 * them into text. Receipts pile up until they are cleared, so a test empties the list before the
 * step it wants to look at.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/CollisionPairTable2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Makes an address that serves as an identity and must not be dereferenced. Steps of 16 keep it
// aligned like a real object.
Collider2D* FakeCollider(uintptr_t n)
{
    return reinterpret_cast<Collider2D*>(n * 16);
}

// The added 1 keeps ID 0 from becoming a null address: ID 0 gives 16 and ID 4 gives 80. The ID
// goes in beside the address, so order and hash can be tested with chosen numbers.
CollisionPairKey2D FakeKey(int32_t a, int32_t b)
{
    return CollisionPairKey2D::Make(FakeCollider(uint32_t(a) + 1), a, FakeCollider(uint32_t(b) + 1), b);
}

// Visits the slots in rising order, so the result shows where hashing and probing put each pair,
// not the order of insertion.
std::vector<std::pair<int32_t, int32_t>> WalkOrder(CollisionPairTable2D& table)
{
    std::vector<std::pair<int32_t, int32_t>> order;
    for (uint32_t slot = 0; slot < table.GetSlotCount(); ++slot)
        if (table.IsOccupied(slot))
            order.emplace_back(table.KeyAt(slot).firstID, table.KeyAt(slot).secondID);
    return order;
}
} // namespace

TEST(CollisionPairTable2D, TheHashAndProbingFixTheWalkOrder)
{
    // The low five bits choose the home slot of 32: 0x57 gives 23 and 0x3F gives 31. That is why
    // (-10, 8) closes the expected walk below. A change of hash would change this order.
    EXPECT_EQ(CollisionPairTable2D::Hash(2, 4), 0x982C4A57u);
    EXPECT_EQ(CollisionPairTable2D::Hash(-10, 8), 0xA9B5FF3Fu);
    CollisionPairTable2D table;
    // Keys go in lower ID first whatever order the colliders come in.
    const std::pair<int32_t, int32_t> inserted[] = {{4, 2},     {2, 6},  {4, 6},   {8, -10},
                                                    {100, 200}, {8, 10}, {12, 14}, {-4, -2}};
    for (const auto& [a, b] : inserted)
        table.FindOrInsert(FakeKey(a, b)).state = CollisionRecord2D::kEntered;
    const std::vector<std::pair<int32_t, int32_t>> expected = {{12, 14}, {-4, -2}, {8, 10}, {100, 200},
                                                               {2, 6},   {2, 4},   {4, 6},  {-10, 8}};
    EXPECT_EQ(WalkOrder(table), expected);
    EXPECT_EQ(table.GetSlotCount(), 32u);
}

TEST(CollisionPairTable2D, CollidingHashesProbeOnAndSurviveErasures)
{
    // Pairs whose hashes share one slot of 32.
    std::vector<int32_t> partners;
    // 31 masks the hash to the starting size of 32 slots. The search starts at ID 2, which matches
    // itself, and goes on until six partners share the home slot.
    const uint32_t target = CollisionPairTable2D::Hash(1, 2) & 31;
    for (int32_t id = 2; partners.size() < 6; ++id)
        if ((CollisionPairTable2D::Hash(1, id) & 31) == target)
            partners.push_back(id);
    // The six pairs stay far below half of 32, so the table does not grow and break up the chain.
    CollisionPairTable2D table;
    for (int32_t id : partners)
        table.FindOrInsert(FakeKey(1, id)).touchingCount = id;
    // A lookup walks the chain from the home slot, so an erased slot has to stay marked as
    // passable, not become plain empty. The second Erase finds nothing and says so.
    ASSERT_EQ(table.GetCount(), partners.size());
    // Erasing one in the middle of the chain must not hide those probed past it.
    EXPECT_TRUE(table.Erase(FakeKey(1, partners[2])));
    EXPECT_FALSE(table.Erase(FakeKey(1, partners[2])));
    for (size_t i = 0; i < partners.size(); ++i)
    {
        // The IDs are given the other way round than at insertion; both orders must lead to the
        // same key.
        CollisionRecord2D* record = table.Find(FakeKey(partners[i], 1));
        if (i == 2)
        {
            EXPECT_EQ(record, nullptr);
        }
        else
        {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->touchingCount, partners[i]);
        }
    }
    // A re-insertion reuses the deleted slot, so the count of used slots does not creep up.
    table.FindOrInsert(FakeKey(1, partners[2]));
    // Six pairs again, with the table at its first size.
    EXPECT_EQ(table.GetCount(), partners.size());
    EXPECT_EQ(table.GetSlotCount(), 32u);
}

TEST(CollisionPairTable2D, TenThousandPairsGrowAndShrinkOnlyWhenAsked)
{
    CollisionPairTable2D table;
    constexpr int32_t kPairs = 10000;
    // Each record carries its own number, so a lookup after several growths proves that the
    // contents moved along with the keys.
    for (int32_t i = 0; i < kPairs; ++i)
        table.FindOrInsert(FakeKey(i, i + kPairs)).touchingCount = i;
    EXPECT_EQ(table.GetCount(), uint32_t(kPairs));
    EXPECT_EQ(table.GetSlotCount(), 32768u); // past half of 16384
    for (int32_t i = 0; i < kPairs; i += 7)
        ASSERT_EQ(table.Find(FakeKey(i + kPairs, i))->touchingCount, i);
    // Erasing during a walk keeps every other record where the walk will find it.
    const std::vector<std::pair<int32_t, int32_t>> before = WalkOrder(table);
    std::vector<std::pair<int32_t, int32_t>> seen;
    // Reads the key before erasing, as the slot holds nothing afterwards. This works because
    // erasing neither moves other records nor shrinks the table, so the slot numbers stay valid to
    // the end of the walk.
    for (uint32_t slot = 0; slot < table.GetSlotCount(); ++slot)
        if (table.IsOccupied(slot))
        {
            seen.emplace_back(table.KeyAt(slot).firstID, table.KeyAt(slot).secondID);
            table.EraseAt(slot);
        }
    EXPECT_EQ(seen, before);
    // The table is empty yet keeps its 32768 slots; giving memory back is left to an explicit
    // call, which goes down to the minimum of 32.
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetSlotCount(), 32768u);
    table.ShrinkIfSparse();
    EXPECT_EQ(table.GetSlotCount(), 32u);
    // Fills the table again, with one negative ID in each pair, so it is back at 32768 slots
    // before every second pair is erased.
    for (int32_t i = 0; i < kPairs; ++i)
        table.FindOrInsert(FakeKey(i, -i - 1));
    for (int32_t i = 0; i < kPairs; i += 2)
        table.Erase(FakeKey(i, -i - 1));
    // With 5,000 pairs, 32768 is too sparse, as a fifth of it is 6553, so it is halved. A fifth of
    // 16384 is 3276, so the shrinking ends there.
    table.ShrinkIfSparse();
    EXPECT_EQ(table.GetCount(), uint32_t(kPairs / 2));
    EXPECT_EQ(table.GetSlotCount(), 16384u); // 5,000 is not below a fifth of 16384
    for (int32_t i = 1; i < kPairs; i += 2)
        ASSERT_NE(table.Find(FakeKey(i, -i - 1)), nullptr);
}

namespace
{
// One delivered message as its receiver saw it. It holds copies, because the record behind a
// message is reused for the other side and may be erased after the pass. For triggers the vectors
// and the point count are not filled in.
struct Receipt
{
    std::string receiver;
    std::string message;
    std::string other; // the other collider's game object
    Vector2f normal;
    Vector2f relativeVelocity;
    int32_t pointCount = 0;
};
std::vector<Receipt> s_Receipts;
// When set, a collision receiver deactivates the other side's game object.
bool s_DeactivateOther = false;

// A missing collider or game object gives an empty name, so a receipt can still be written.
std::string NameOf(Collider2D* collider)
{
    return collider != nullptr && collider->GetGameObject() != nullptr ? collider->GetGameObject()->GetName()
                                                                       : "";
}

// The message is a template argument because the handler is not told which one it is called for;
// each instance is a plain function with its name built in. The kind of the data tells a trigger,
// which carries the other collider, from a collision, which carries the pair's record. A flipped
// record means the receiver is on side A, so the other side is B.
template <const MessageDescriptor* Message> void Record(Object* receiver, int32_t, const MessageData& data)
{
    Receipt receipt;
    receipt.receiver = static_cast<Orvel::Component*>(receiver)->GetGameObject()->GetName();
    receipt.message = Message->name;
    if (data.kind == Collider2D::kClassID)
        receipt.other = NameOf(static_cast<Collider2D*>(data.GetPointer()));
    else
    {
        // The receiver's view: side A gets the negated values.
        const auto* record = static_cast<const CollisionRecord2D*>(data.GetPointer());
        const float sign = record->flipped ? -1.0f : 1.0f;
        receipt.other = NameOf(record->flipped ? record->colliderB : record->colliderA);
        receipt.normal = Vector2f(sign * record->normal.x, sign * record->normal.y);
        receipt.relativeVelocity =
            Vector2f(sign * record->relativeVelocity.x, sign * record->relativeVelocity.y);
        receipt.pointCount = record->pointCount;
        if (s_DeactivateOther)
            (record->flipped ? record->colliderB : record->colliderA)->GetGameObject()->SetActive(false);
    }
    // The receipt is stored last, but its texts were copied before the other side was deactivated,
    // so that switch does not change what is recorded.
    s_Receipts.push_back(receipt);
}

// One line per receipt in order of arrival: receiver, message, other side, parted by spaces.
std::vector<std::string> Lines()
{
    std::vector<std::string> lines;
    for (const Receipt& receipt : s_Receipts)
        lines.push_back(receipt.receiver + " " + receipt.message + " " + receipt.other);
    return lines;
}

// Records every 2D message once per game object (each has one transform).
class CollisionListener2DTest : public Physics2DFixture
{
protected:
    void RegisterTestMessageHandlers() override
    {
        // The list is static and outlives a test, so it is emptied before the handlers go in.
        s_Receipts.clear();
        // Handlers sit on Transform because a game object has just one, whatever number of
        // colliders it has. Collision messages are registered with the record as their parameter,
        // trigger messages further down with the collider, and Record relies on this difference.
        RegisterClassMessageHandler(Transform::kClassID, kCollisionEnter2D, &Record<&kCollisionEnter2D>,
                                    kMessageParameterCollision2D);
        RegisterClassMessageHandler(Transform::kClassID, kCollisionStay2D, &Record<&kCollisionStay2D>,
                                    kMessageParameterCollision2D);
        RegisterClassMessageHandler(Transform::kClassID, kCollisionExit2D, &Record<&kCollisionExit2D>,
                                    kMessageParameterCollision2D);
        RegisterClassMessageHandler(Transform::kClassID, kTriggerEnter2D, &Record<&kTriggerEnter2D>,
                                    Collider2D::kClassID);
        RegisterClassMessageHandler(Transform::kClassID, kTriggerStay2D, &Record<&kTriggerStay2D>,
                                    Collider2D::kClassID);
        RegisterClassMessageHandler(Transform::kClassID, kTriggerExit2D, &Record<&kTriggerExit2D>,
                                    Collider2D::kClassID);
    }

    void TearDown() override
    {
        s_Receipts.clear();
        Physics2DFixture::TearDown();
    }

    // A box with a rigid body, placed through its library body.
    static Orvel::GameObject* MakeBodyBox(const char* name, float x, float y, Vector2f size)
    {
        Orvel::GameObject* box = MakeBox(name, Vector3f(x, y, 0.0f), size, true);
        Body(box)->GetBody()->SetTransform(b2Vec2(x, y), 0.0f);
        return box;
    }

    // Steps until a message arrives (at most steps times); answers the step count.
    int32_t StepUntilMessage(int32_t steps)
    {
        // Messages already in the list would end the first pass with 1, so callers start with an
        // empty one. An answer of -1 means that nothing arrived.
        for (int32_t i = 1; i <= steps; ++i)
        {
            Manager().FixedUpdate();
            if (!s_Receipts.empty())
                return i;
        }
        return -1;
    }
};
} // namespace

TEST_F(CollisionListener2DTest, ALandingBoxEntersAtThePoseThatTouchesStaysAwakeThenFallsQuiet)
{
    // The ground's top is at 0.5 and the box's lower face at 1.5, so the box has a gap of 1 to
    // fall through. More than 10 steps shows that it did fall, and also rules out the -1 for no
    // message.
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    Orvel::GameObject* box = MakeBodyBox("box", 0.0f, 2.0f, Vector2f(1.0f, 1.0f));
    const int32_t step = StepUntilMessage(200);
    ASSERT_GT(step, 10);
    // The pose the step wrote shows the contact: the gap is within the two skins.
    const float gap = box->GetTransform()->GetPosition().y - 0.5f - 0.5f;
    EXPECT_LE(gap, 0.02f + 1e-4f);
    // The static ground is the library contact's side A; the box's body has the box's collider, one send.
    ASSERT_EQ(Lines(),
              (std::vector<std::string>{"ground OnCollisionEnter2D box", "box OnCollisionEnter2D ground"}));
    // Opposite normals and relative velocities; the box's normal points from the ground up to it, and its
    // velocity relative to the ground is downwards.
    std::swap(s_Receipts[0], s_Receipts[1]);
    EXPECT_GT(s_Receipts[0].normal.y, 0.9f);
    EXPECT_FLOAT_EQ(s_Receipts[0].normal.y, -s_Receipts[1].normal.y);
    EXPECT_LT(s_Receipts[0].relativeVelocity.y, 0.0f);
    EXPECT_FLOAT_EQ(s_Receipts[0].relativeVelocity.y, -s_Receipts[1].relativeVelocity.y);
    // A flat edge lying on a flat edge gives two contact points.
    EXPECT_EQ(s_Receipts[0].pointCount, 2);
    s_Receipts.clear();
    Manager().FixedUpdate();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"ground OnCollisionStay2D box", "box OnCollisionStay2D ground"}));
    // Stay messages go on while the box is awake. Once it sleeps, a further step must send
    // nothing, although the two still touch.
    for (int32_t i = 0; i < 200 && !Body(box)->IsSleeping(); ++i)
        Manager().FixedUpdate();
    ASSERT_TRUE(Body(box)->IsSleeping());
    s_Receipts.clear();
    Manager().FixedUpdate();
    EXPECT_TRUE(s_Receipts.empty());
}

TEST_F(CollisionListener2DTest, TheLayerMatrixAndDisabledCollidersKeepPairsApart)
{
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    // The box reaches down to 0.4 and the ground up to 0.5, so they overlap from the start and
    // nothing but the matrix can keep them silent.
    Orvel::GameObject* box = MakeBodyBox("box", 0.0f, 0.9f, Vector2f(1.0f, 1.0f));
    box->SetLayer(8);
    // Both halves of the matrix are cleared: bit 0 in the row of layer 8 and bit 8 in the row of
    // layer 0. They are set again below in the same way.
    m_Settings->layerCollisionMatrix[8] &= ~1u;
    m_Settings->layerCollisionMatrix[0] &= ~(1u << 8);
    EXPECT_EQ(StepUntilMessage(20), -1);
    m_Settings->layerCollisionMatrix[8] |= 1u;
    m_Settings->layerCollisionMatrix[0] |= 1u << 8;
    Orvel::GameObject* other = MakeBodyBox("other", 5.0f, 0.9f, Vector2f(1.0f, 1.0f));
    Box(other)->SetEnabled(false);
    for (int32_t i = 0; i < 60; ++i)
        Manager().FixedUpdate();
    // The first box may touch the ground by now, so lines are expected; what matters is that none
    // of them names the disabled collider's object.
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("other"), std::string::npos) << line;
}

// A disabled collider overlapping an enabled one makes no contact: it gets no fixture while disabled, even
// when resized or moved, and a fixture that still names it (a stand-in on a body lying on the ground) is
// kept from every pair by the contact filter while the body's own fixture touches.
TEST_F(CollisionListener2DTest, ADisabledColliderTouchingAnEnabledOneMakesNoContact)
{
    Orvel::GameObject* ground = MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    Orvel::GameObject* off = MakeBodyBox("off", 2.0f, 0.9f, Vector2f(1.0f, 1.0f));
    Box(off)->SetEnabled(false);
    // Resizing and moving are the moments at which a fixture might be built again; the list must
    // still be empty after both.
    Box(off)->SetSize(Vector2f(2.0f, 2.0f));
    off->GetTransform()->SetPosition(Vector3f(2.0f, 0.5f, 0.0f));
    EXPECT_TRUE(Box(off)->GetFixtures().empty());

    Orvel::GameObject* body = MakeBodyBox("body", -2.0f, 0.9f, Vector2f(1.0f, 1.0f));
    b2PolygonShape shape;
    shape.SetAsBox(0.5f, 0.5f, b2Vec2(0.0f, -0.3f), 0.0f);
    b2FixtureDef def;
    def.shape = &shape;
    // The user data is how a fixture names its collider; this one names the disabled collider of
    // another object.
    def.userData.pointer = reinterpret_cast<uintptr_t>(Box(off));
    b2Fixture* standIn = Body(body)->GetBody()->CreateFixture(&def);
    for (int32_t i = 0; i < 5; ++i)
        Manager().FixedUpdate();
    bool bodyTouches = false;
    // Looks at the contacts themselves and not at messages: a filtered pair has no contact, not
    // just one that does not touch.
    for (b2Contact* c = Physics2DManager::GetWorld()->GetContactList(); c != nullptr; c = c->GetNext())
    {
        EXPECT_TRUE(c->GetFixtureA() != standIn && c->GetFixtureB() != standIn)
            << "a contact of the stand-in";
        bodyTouches = bodyTouches || (c->IsTouching() && (c->GetFixtureA() == Box(body)->GetFixtures()[0] ||
                                                          c->GetFixtureB() == Box(body)->GetFixtures()[0]));
    }
    EXPECT_TRUE(bodyTouches) << "the body's own box lies on the ground";
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("off"), std::string::npos) << line;
    EXPECT_NE(Box(ground)->GetFixtures().size(), 0u);
    // The test made this fixture directly on the library body, so it also takes it off again.
    Body(body)->GetBody()->DestroyFixture(standIn);
}

TEST_F(CollisionListener2DTest, AKinematicTriggerCrossesAStaticColliderAndStaticsNeverTouch)
{
    MakeBox("wall", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    MakeBox("wall2", Vector3f(0.5f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    Orvel::GameObject* sensor = MakeBodyBox("sensor", -3.0f, 0.0f, Vector2f(1.0f, 1.0f));
    // Kinematic and trigger together: the sensor goes where it is put and is not pushed out of the
    // walls.
    Body(sensor)->SetIsKinematic(true);
    Box(sensor)->SetIsTrigger(true);
    std::vector<std::string> all;
    // Steps of 0.25 are exact in binary, so the loop does reach 4. The boxes are 1 wide: the
    // sensor meets wall near -1 and wall2 near -0.5, and leaves them near 1 and 1.5.
    for (float x = -3.0f; x <= 4.0f; x += 0.25f)
    {
        Body(sensor)->GetBody()->SetTransform(b2Vec2(x, 0.0f), 0.0f);
        Manager().FixedUpdate();
        // Stay messages are left out, since their number depends on how many positions overlap.
        for (const std::string& line : Lines())
            if (line.find("Stay") == std::string::npos)
                all.push_back(line);
        s_Receipts.clear();
    }
    // Each wall (the library's side A) hears the sensor enter, then leave; the walls never touch each other.
    ASSERT_EQ(all.size(), 8u) << ::testing::PrintToString(all);
    for (const char* wall : {"wall", "wall2"})
        for (const char* message : {"OnTriggerEnter2D", "OnTriggerExit2D"})
        {
            const std::string heard = std::string(wall) + " " + message + " sensor";
            const std::string told = std::string("sensor ") + message + " " + wall;
            // The two sides of a pair are told one right after the other, so the sensor's line
            // must directly follow the wall's.
            const auto at = std::find(all.begin(), all.end(), heard);
            ASSERT_NE(at, all.end()) << heard;
            ASSERT_NE(at + 1, all.end());
            EXPECT_EQ(*(at + 1), told);
        }
    const auto enter = std::find(all.begin(), all.end(), "wall OnTriggerEnter2D sensor");
    const auto exit = std::find(all.begin(), all.end(), "wall OnTriggerExit2D sensor");
    EXPECT_LT(enter - all.begin(), exit - all.begin());
    // Coming from the left, the sensor meets wall first and leaves it first.
    const auto enter2 = std::find(all.begin(), all.end(), "wall2 OnTriggerEnter2D sensor");
    const auto exit2 = std::find(all.begin(), all.end(), "wall2 OnTriggerExit2D sensor");
    EXPECT_LT(enter - all.begin(), enter2 - all.begin());
    EXPECT_LT(exit - all.begin(), exit2 - all.begin());
}

TEST_F(CollisionListener2DTest, AChildColliderHearsItsOwnCopyAfterItsBody)
{
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    Orvel::GameObject* parent = MakeBodyBox("parent", 0.0f, 2.0f, Vector2f(1.0f, 1.0f));
    Orvel::GameObject* child = MakeBox("child", Vector3f(3.0f, 2.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    // Keeping the world pose leaves the child at x = 3, beside the parent and at the same height,
    // so both boxes land in the same step on the one body.
    child->GetTransform()->SetParentWithFlags(parent->GetTransform(), kKeepWorldPose);
    ASSERT_EQ(Box(child)->GetAttachedRigidbody(false), Body(parent));
    ASSERT_GT(StepUntilMessage(200), 0);
    // The child's pair: the ground (side A), then the parent's body, then the child itself.
    const std::vector<std::string> lines = Lines();
    // The line is looked up and not taken by index, as the parent's own pair may stand before or
    // after it.
    const auto heard = std::find(lines.begin(), lines.end(), "child OnCollisionEnter2D ground");
    ASSERT_NE(heard, lines.end()) << ::testing::PrintToString(lines);
    ASSERT_NE(heard, lines.begin());
    EXPECT_EQ(*(heard - 1), "parent OnCollisionEnter2D ground");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "parent OnCollisionEnter2D ground"), 2)
        << "once for its own box, once as the child's body";
}

TEST_F(CollisionListener2DTest, DisablingOrDeactivatingWhileTouchingSendsNoExitResizingStays)
{
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    // At 0.99 the lower faces are at 0.49, just inside the ground's top at 0.5, so both boxes
    // touch within a few steps.
    Orvel::GameObject* a = MakeBodyBox("a", -2.0f, 0.99f, Vector2f(1.0f, 1.0f));
    Orvel::GameObject* b = MakeBodyBox("b", 2.0f, 0.99f, Vector2f(1.0f, 1.0f));
    ASSERT_GT(StepUntilMessage(5), 0);
    // One more step takes both pairs past their enter message, so the next step starts from
    // staying pairs.
    Manager().FixedUpdate();
    s_Receipts.clear();
    // A re-made box that still touches goes on staying; one that no longer touches exits.
    Box(a)->SetSize(Vector2f(1.2f, 1.0f));
    Box(b)->SetOffset(Vector2f(0.0f, 1.0f));
    Manager().FixedUpdate();
    std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "a OnCollisionStay2D ground"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "b OnCollisionExit2D ground"), lines.end())
        << ::testing::PrintToString(lines);
    // Box a lost its old contact and got a new one, but this must not look like a fresh touch.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Enter"), std::string::npos) << line;
    s_Receipts.clear();
    // Switching the collider off ends the pair without telling box a; it receives neither an exit
    // nor a further stay.
    Box(a)->SetEnabled(false);
    Manager().FixedUpdate();
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("a "), std::string::npos) << line;
}

// Each stored state through one pass: the messages sent and whether the record stays.
TEST_F(CollisionListener2DTest, EachPairStateGivesItsMessagesInOnePass)
{
    // The two boxes stand apart and have no bodies, so the library makes no contact between them.
    // Records come from the table below alone.
    Orvel::GameObject* one = MakeBox("one", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    Orvel::GameObject* two = MakeBox("two", Vector3f(5.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    struct Case
    {
        int32_t state;
        std::vector<std::string> lines;
        bool kept;
    };
    const Case cases[] = {
        {CollisionRecord2D::kGone, {}, false},
        {CollisionRecord2D::kEntered, {"one OnCollisionEnter2D two", "two OnCollisionEnter2D one"}, true},
        {CollisionRecord2D::kExited, {"one OnCollisionExit2D two", "two OnCollisionExit2D one"}, false},
        {CollisionRecord2D::kEnteredAndExited,
         {"one OnCollisionEnter2D two", "two OnCollisionEnter2D one", "one OnCollisionExit2D two",
          "two OnCollisionExit2D one"},
         false},
        // No rigid body is awake: a staying pair is quiet.
        {CollisionRecord2D::kStaying, {}, true},
        {CollisionRecord2D::kRecreating, {"one OnCollisionExit2D two", "two OnCollisionExit2D one"}, false},
    };
    // Records are written straight into the listener's table and reported without a step, so that
    // one state is seen by itself.
    CollisionListener2D& listener = *Physics2DManager::GetCollisionListener();
    const CollisionPairKey2D key =
        CollisionPairKey2D::Make(Box(one), Box(one)->GetInstanceID(), Box(two), Box(two)->GetInstanceID());
    for (const Case& c : cases)
    {
        CollisionRecord2D& record = listener.GetPairs().FindOrInsert(key);
        // The key is sorted by ID, but the sides are not. Side A is told first, which is why one's
        // lines come first in the cases.
        record.colliderA = Box(one);
        record.colliderB = Box(two);
        record.state = c.state;
        s_Receipts.clear();
        listener.ReportCollisions();
        EXPECT_EQ(Lines(), c.lines) << "state " << c.state;
        // Looked up again, as the pass may have erased the record the reference above points to.
        CollisionRecord2D* left = listener.GetPairs().Find(key);
        EXPECT_EQ(left != nullptr, c.kept) << "state " << c.state;
        if (left != nullptr)
        {
            // Whatever state it came in with, a record that survives the pass goes on as staying.
            // It is erased so that the next case starts with a fresh one.
            EXPECT_EQ(left->state, CollisionRecord2D::kStaying);
            listener.GetPairs().Erase(key);
        }
    }
}

TEST_F(CollisionListener2DTest, ChangeStopsCallbacksDropsAPairsRemainingSends)
{
    for (const bool stops : {true, false})
    {
        // With the setting on, the first receiver's change drops the second send and one receipt
        // is left. With it off, both sides hear of the pair, even though two is inactive by then.
        m_Settings->changeStopsCallbacks = stops;
        Orvel::GameObject* one = MakeBox("one", Vector3f(0.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
        Orvel::GameObject* two = MakeBox("two", Vector3f(5.0f, 10.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
        CollisionListener2D& listener = *Physics2DManager::GetCollisionListener();
        CollisionRecord2D& record = listener.GetPairs().FindOrInsert(CollisionPairKey2D::Make(
            Box(one), Box(one)->GetInstanceID(), Box(two), Box(two)->GetInstanceID()));
        record.colliderA = Box(one);
        record.colliderB = Box(two);
        record.state = CollisionRecord2D::kEntered;
        s_Receipts.clear();
        s_DeactivateOther = true;
        listener.ReportCollisions();
        // The switch is static, so it is turned off right after the pass; otherwise it would act
        // on later collision messages too.
        s_DeactivateOther = false;
        EXPECT_EQ(s_Receipts.size(), stops ? 1u : 2u) << "stops " << stops;
        // The next round makes new boxes with the same names in the same places.
        DestroyObjectImmediate(one, true);
        DestroyObjectImmediate(two, true);
    }
}

// Neither side awake nor dynamic: only the step's pass over sleeping triggers sees the sensor come and go.
TEST_F(CollisionListener2DTest, ATriggerAmongSleepingBodiesKeepsUpdating)
{
    MakeBox("wall", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(1.0f, 1.0f), false);
    Orvel::GameObject* sensor = MakeBodyBox("sensor", 0.25f, 0.0f, Vector2f(1.0f, 1.0f));
    Body(sensor)->SetIsKinematic(true);
    Box(sensor)->SetIsTrigger(true);
    b2Body* body = Body(sensor)->GetBody();
    // The sensor is placed at 0.25, overlapping the wall, and put to sleep after that and before
    // the step. Being asleep still after the step shows that the overlap was not found by waking
    // it.
    body->SetTransform(b2Vec2(0.25f, 0.0f), 0.0f);
    body->SetAwake(false);
    Manager().FixedUpdate();
    ASSERT_FALSE(body->IsAwake());
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"wall OnTriggerEnter2D sensor", "sensor OnTriggerEnter2D wall"}));
    s_Receipts.clear();
    Manager().FixedUpdate();
    EXPECT_TRUE(s_Receipts.empty()) << "no Stay without an awake side";
    // Moved clear of the wall and put to sleep again, so the exit too has to be noticed without an
    // awake body.
    body->SetTransform(b2Vec2(5.0f, 0.0f), 0.0f);
    body->SetAwake(false);
    Manager().FixedUpdate();
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"wall OnTriggerExit2D sensor", "sensor OnTriggerExit2D wall"}));
}

// The restitution threshold follows the setting at each contact update, not only at creation.
TEST_F(CollisionListener2DTest, ContactsReadTheVelocityThresholdAtEachUpdate)
{
    MakeBox("ground", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(10.0f, 1.0f), false);
    Orvel::GameObject* box = MakeBodyBox("box", 0.0f, 0.99f, Vector2f(1.0f, 1.0f));
    Manager().FixedUpdate();
    const b2ContactEdge* edge = Body(box)->GetBody()->GetContactList();
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->contact->GetRestitutionThreshold(), 1.0f);
    // The contact exists already when the setting changes, so a value read just once at its
    // creation would still be 1 after the next step.
    m_Settings->velocityThreshold = 3.5f;
    Manager().FixedUpdate();
    // The contact is fetched from the body again, because a step is free to replace the one seen
    // before.
    EXPECT_EQ(Body(box)->GetBody()->GetContactList()->contact->GetRestitutionThreshold(), 3.5f);
    EXPECT_TRUE(m_Log.Messages(kLogTypeWarning).empty());
}
