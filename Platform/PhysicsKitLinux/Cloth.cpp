/*
 * Turns a triangle mesh into a constraint fabric and simulates particles held together by it.
 * Creating a fabric sorts the mesh edges into phases and finds the tethers; several cloths can
 * then share it through its reference count. A step moves the particles in the frame of the
 * cloth's pose, taking velocity from the difference between the current and previous positions,
 * and then corrects the current positions against the constraints. Those two arrays are therefore
 * the whole state of motion, and writing to one without the other changes the velocity. A sleeping
 * cloth skips its steps until a setter or a changed target pose wakes it.
 */
#include "Platform/PhysicsKitLinux/Cloth.h"

#include "Platform/PhysicsKitLinux/BulletConvert.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pkit
{
namespace
{
constexpr uint32_t kMaxCollisionSpheres = 32;
// Edges within 40° of the gravity direction are vertical (a square's
// diagonals, at 45°, are horizontal whatever the rounding).
constexpr float kVerticalCosine = 0.76604444f;

bool Fail(const char* message, int line)
{
    ReportError(kErrorInvalidParameter, message, __FILE__, line);
    return false;
}

btVector3 Position(const ClothParticle& p)
{
    return ToBullet(p.pos);
}

void SetPosition(ClothParticle& p, const btVector3& v)
{
    p.pos = FromBullet(v);
}

// Pushes x out of (outside false: into) the sphere of centre c and radius r;
// true when it moved.
bool Push(btVector3& x, const btVector3& c, float r, bool outside)
{
    // With r = 2 and x at distance 1 from c, the outside case moves x along the same ray to
    // distance 2; the inside case leaves it alone. An outside test exactly at the centre has no
    // direction to push along, so x stays there. A zero or negative radius never pushes outwards.
    const btVector3 d = x - c;
    const float length = d.length();
    if (outside ? length >= r || length <= 0.0f : length <= r)
        return false;
    x = length > 0.0f ? c + d * (r / length) : c;
    return true;
}
} // namespace

uint32_t ClothFabric::getNbEdges(ClothPhaseType phase) const
{
    // Phase types start at 1 and the edge arrays at 0; an unknown phase counts as having no edges.
    if (phase < kClothPhaseVertical || phase > kClothPhaseBending)
        return 0;
    return uint32_t(m_Edges[phase - 1].size());
}

// The count starts at 1 for the creator, and each cloth adds one. The fabric may be gone when this
// returns, so the caller must not touch it afterwards.
void ClothFabric::removeReference()
{
    if (--m_References == 0)
        delete this;
}

// Works in three passes: read the particles, sort the triangle edges into phases, then tie free
// particles to fixed ones. The caller owns the first reference to the result.
ClothFabric* ClothFabricCreate(const ClothMeshDesc& desc, const Vec3& gravityDirection,
                               bool useGeodesicTether)
{
    const bool shortIndices = (desc.flags & kMesh16BitIndices) != 0;
    const uint32_t indexSize = shortIndices ? 2 : 4;
    if (desc.points.data == nullptr || desc.points.count == 0 || desc.points.stride < 12 ||
        desc.triangles.data == nullptr || desc.triangles.count == 0 || desc.triangles.stride < 3 * indexSize)
    {
        Fail("ClothFabricCreate: no particles or no triangles", __LINE__);
        return nullptr;
    }
    const uint32_t n = desc.points.count;
    std::vector<btVector3> points(n);
    std::vector<float> weights(n, 1.0f);
    for (uint32_t i = 0; i < n; ++i)
    {
        const auto* record =
            static_cast<const unsigned char*>(desc.points.data) + uint64_t(i) * desc.points.stride;
        float xyzw[4] = {0, 0, 0, 1};
        // At a stride of 16 or more the fourth float is the inverse weight; with bare positions it
        // keeps the default of 1. An invMasses array, when given, overrides both.
        std::memcpy(xyzw, record, desc.points.stride >= 16 ? 16 : 12);
        points[i] = btVector3(xyzw[0], xyzw[1], xyzw[2]);
        weights[i] = xyzw[3];
        if (desc.invMasses.data != nullptr)
            std::memcpy(&weights[i],
                        static_cast<const unsigned char*>(desc.invMasses.data) +
                            uint64_t(i) * desc.invMasses.stride,
                        sizeof(float));
    }
    // Each undirected edge once, with the vertex opposite its first triangle.
    std::unordered_map<uint64_t, uint32_t> opposite;
    auto* fabric = new ClothFabric();
    fabric->m_Particles = n;
    btVector3 down = ToBullet(gravityDirection);
    // A zero gravity direction stays zero, which puts all the stretch edges in the horizontal
    // phase.
    if (down.length2() > 0)
        down.normalize();
    std::vector<std::vector<std::pair<uint32_t, float>>> neighbours(n);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        const auto* record =
            static_cast<const unsigned char*>(desc.triangles.data) + uint64_t(t) * desc.triangles.stride;
        uint32_t v[3];
        for (int k = 0; k < 3; ++k)
        {
            if (shortIndices)
            {
                uint16_t i16;
                std::memcpy(&i16, record + 2 * k, 2);
                v[k] = i16;
            }
            else
                std::memcpy(&v[k], record + 4 * k, 4);
            if (v[k] >= n)
            {
                // The fabric already exists at this point and nobody else holds it, so it is
                // deleted directly before the error return.
                delete fabric;
                Fail("ClothFabricCreate: a triangle names a particle past the particles", __LINE__);
                return nullptr;
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            // Ordering the two ends gives both windings one key: 3 to 7 and 7 to 3 both become (3
            // << 32) | 7. A repeated index in a triangle gives a == b, which is no edge.
            const uint32_t a = std::min(v[k], v[(k + 1) % 3]), b = std::max(v[k], v[(k + 1) % 3]);
            const uint32_t across = v[(k + 2) % 3];
            if (a == b)
                continue;
            const uint64_t key = (uint64_t(a) << 32) | b;
            const auto found = opposite.find(key);
            if (found == opposite.end())
            {
                opposite.emplace(key, across);
                const btVector3 edge = points[b] - points[a];
                const float length = edge.length();
                // Comparing with the cosine times the length avoids a division. With gravity along
                // -y, the edge (1, 1, 0) has a dot product of 1 against 0.766 * 1.414 = 1.083, so
                // it is horizontal.
                const bool vertical = length > 0 && std::fabs(edge.dot(down)) > kVerticalCosine * length;
                fabric->m_Edges[vertical ? 0 : 1].push_back(ClothFabric::Edge{a, b, length});
                // Only the mesh edges enter the neighbour lists, so geodesic tethers run along the
                // surface and never across a bending edge.
                neighbours[a].emplace_back(b, length);
                neighbours[b].emplace_back(a, length);
            }
            else if (found->second != across)
                fabric->m_Edges[2].push_back(ClothFabric::Edge{
                    // Triangles (0, 1, 2) and (2, 1, 3) share the edge 1-2, which yields the
                    // bending edge 0-3. A further triangle on the same edge is paired with the
                    // first one, and a repeat of the first triangle adds nothing.
                    found->second, across, (points[across] - points[found->second]).length()});
        }
    }
    // Tethers: each free particle to its nearest fixed one, along the edges or straight.
    fabric->m_TetherAnchors.resize(int(n));
    fabric->m_TetherLengths.resize(int(n));
    std::vector<float> distance(n, INFINITY);
    std::vector<uint32_t> anchor(n);
    // A particle that is its own anchor has no tether. Fixed particles stay that way, as do those
    // that no fixed particle reaches.
    for (uint32_t i = 0; i < n; ++i)
        anchor[i] = i;
    using Item = std::pair<float, uint32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    std::vector<uint32_t> fixed;
    for (uint32_t i = 0; i < n; ++i)
        if (weights[i] == 0.0f)
        {
            distance[i] = 0;
            open.emplace(0.0f, i);
            fixed.push_back(i);
        }
    // Dijkstra's algorithm started from all the fixed particles at once: a particle takes over the
    // anchor of the neighbour that reaches it by the shortest path.
    if (useGeodesicTether)
        while (!open.empty())
        {
            const auto [d, i] = open.top();
            open.pop();
            // A shorter path found later queues the particle again, so an entry longer than the
            // recorded distance is stale.
            if (d > distance[i])
                continue;
            for (const auto& [j, length] : neighbours[i])
                if (d + length < distance[j])
                {
                    distance[j] = d + length;
                    anchor[j] = anchor[i];
                    open.emplace(distance[j], j);
                }
        }
    else
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t f : fixed)
            {
                const float d = (points[i] - points[f]).length();
                // The strict comparison keeps the fixed particle with the lower index when two are
                // equally near.
                if (d < distance[i])
                {
                    distance[i] = d;
                    anchor[i] = f;
                }
            }
    for (uint32_t i = 0; i < n; ++i)
    {
        fabric->m_TetherAnchors[int(i)] = anchor[i];
        // An unreached particle still has an infinite distance; it is stored as 0 so that the
        // length is finite, and its anchor is itself.
        fabric->m_TetherLengths[int(i)] = std::isfinite(distance[i]) ? distance[i] : 0.0f;
    }
    return fabric;
}

// The particles array must hold as many entries as the fabric has particles.
Cloth* Physics::createCloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles,
                            uint32_t flags)
{
    if (particles == nullptr)
    {
        Fail("createCloth: no particles", __LINE__);
        return nullptr;
    }
    return new Cloth(pose, fabric, particles, flags);
}

Cloth::Cloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles, uint32_t flags)
    : m_Fabric(&fabric), m_Pose(pose), m_Target(pose), m_ClothFlags(flags)
{
    // The cloth's own reference lets the caller release the fabric while the cloth is still using
    // it.
    fabric.addReference();
    m_Current.resize(int(fabric.getNbParticles()));
    for (int i = 0; i < m_Current.size(); ++i)
        m_Current[i] = particles[i];
    // Equal current and previous positions mean that the cloth starts at rest.
    m_Previous = m_Current;
}

Cloth::~Cloth()
{
    m_Fabric->removeReference();
}

void Cloth::release()
{
    // The scene must let go of the cloth before the memory is freed.
    if (m_Scene != nullptr)
        m_Scene->removeCloth(*this);
    delete this;
}

void Cloth::setParticles(const ClothParticle* current, const ClothParticle* previous)
{
    for (int i = 0; current != nullptr && i < m_Current.size(); ++i)
        m_Current[i] = current[i];
    // Runs after the current positions are stored, because without previous positions it copies
    // the new ones and so zeroes the velocity.
    for (int i = 0; i < m_Previous.size(); ++i)
        if (previous != nullptr)
            m_Previous[i] = previous[i];
        else if (current != nullptr)
            m_Previous[i] = m_Current[i];
    m_Sleeping = false;
}

void Cloth::setGlobalPose(const Transform& pose)
{
    // Setting both poses makes this a teleport: the next step sees no frame movement and passes no
    // inertia to the particles.
    m_Pose = m_Target = pose;
    m_Sleeping = false;
}

void Cloth::setTargetPose(const Transform& pose)
{
    m_Target = pose;
    const btTransform from = ToBullet(m_Pose), to = ToBullet(pose);
    // Repeating the same target leaves a resting cloth asleep. The rotations are compared after a
    // trip through Bullet's matrix, so q and -q count as equal.
    if (from.getOrigin() != to.getOrigin() || from.getRotation() != to.getRotation())
        m_Sleeping = false;
}

void Cloth::setStretchConfig(ClothPhaseType phase, const ClothStretchConfig& config)
{
    // The value is stored as given and clamped to 0 .. 1 in the solver; an unknown phase is
    // ignored.
    if (phase >= kClothPhaseVertical && phase <= kClothPhaseBending)
        m_Stiffness[phase - 1] = config.stiffness;
}

ClothStretchConfig Cloth::getStretchConfig(ClothPhaseType phase) const
{
    // An unknown phase returns the default stiffness of 1.
    ClothStretchConfig config;
    if (phase >= kClothPhaseVertical && phase <= kClothPhaseBending)
        config.stiffness = m_Stiffness[phase - 1];
    return config;
}

void Cloth::setActorFlag(ActorFlag flag, bool on)
{
    m_ActorFlags = on ? m_ActorFlags | flag : m_ActorFlags & ~uint32_t(flag);
}

void Cloth::setClothFlag(ClothFlag flag, bool on)
{
    m_ClothFlags = on ? m_ClothFlags | flag : m_ClothFlags & ~uint32_t(flag);
}

void Cloth::setVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount,
                                const Vec3* weights)
{
    m_VirtualIndices.clear();
    m_VirtualWeights.clear();
    // Each virtual particle takes four indices, so a count of 2 reads 8 entries. Both lists are
    // replaced, and a null array leaves its list empty.
    for (uint32_t i = 0; indices != nullptr && i < 4 * count; ++i)
        m_VirtualIndices.push_back(indices[i]);
    for (uint32_t i = 0; weights != nullptr && i < weightCount; ++i)
        m_VirtualWeights.push_back(weights[i]);
}

void Cloth::setCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count)
{
    if (count > kMaxCollisionSpheres)
    {
        Fail("Cloth::setCollisionSpheres: at most 32 spheres", __LINE__);
        // The first 32 spheres are still used after the error is reported.
        count = kMaxCollisionSpheres;
    }
    m_Spheres.clear();
    for (uint32_t i = 0; spheres != nullptr && i < count; ++i)
        m_Spheres.push_back(spheres[i]);
    // A capsule past the spheres left would read beyond them.
    for (int i = m_Capsules.size() - 2; i >= 0; i -= 2)
        if (m_Capsules[i] >= count || m_Capsules[i + 1] >= count)
        {
            m_Capsules[i] = m_Capsules[m_Capsules.size() - 2];
            m_Capsules[i + 1] = m_Capsules[m_Capsules.size() - 1];
            m_Capsules.resize(m_Capsules.size() - 2);
        }
    m_Sleeping = false;
}

void Cloth::addCollisionCapsule(uint32_t first, uint32_t second)
{
    // Spheres have to be set before the capsules that join them, because the solver uses these
    // indices without a check.
    if (first >= uint32_t(m_Spheres.size()) || second >= uint32_t(m_Spheres.size()))
    {
        Fail("Cloth::addCollisionCapsule: a sphere index past the spheres", __LINE__);
        return;
    }
    m_Capsules.push_back(first);
    m_Capsules.push_back(second);
}

void Cloth::setMotionConstraints(const ClothParticleMotionConstraint* constraints)
{
    // Holds either nothing or one entry per particle, which lets the solver index it by particle
    // once it is not empty.
    m_Motion.clear();
    for (int i = 0; constraints != nullptr && i < m_Current.size(); ++i)
        m_Motion.push_back(constraints[i]);
    m_Sleeping = false;
}

void Cloth::setSeparationConstraints(const ClothParticleMotionConstraint* constraints)
{
    m_Separation.clear();
    for (int i = 0; constraints != nullptr && i < m_Current.size(); ++i)
        m_Separation.push_back(constraints[i]);
    m_Sleeping = false;
}

Bounds3 Cloth::getWorldBounds(float inflation) const
{
    const btTransform pose = ToBullet(m_Pose);
    btVector3 minimum(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), maximum = -minimum;
    for (int i = 0; i < m_Current.size(); ++i)
    {
        const btVector3 p = pose * Position(m_Current[i]);
        minimum.setMin(p);
        maximum.setMax(p);
    }
    // Inflation scales the half extents: a range of 0 .. 2 at 1.01 becomes -0.01 .. 2.01. An axis
    // on which the cloth is perfectly flat gains no thickness.
    const btVector3 middle = (minimum + maximum) * 0.5f, half = (maximum - minimum) * (0.5f * inflation);
    return Bounds3{FromBullet(middle - half), FromBullet(middle + half)};
}

// Splits dt into equal substeps, moves the particles and runs the constraints once in each, then
// adopts the target pose.
void Cloth::step(float dt, const Vec3& gravity)
{
    // Written as a negated comparison so that a NaN dt is rejected along with zero and negative
    // ones.
    if (!(dt > 0.0f) || m_Sleeping)
        return;
    // The small subtraction keeps rounding from adding a substep: 1/60 s at 60 Hz may come out
    // just above 1 and must still give one. At 1/30 s it gives two.
    const int substeps = std::max(1, int(std::ceil(dt * m_SolverFrequency - 1e-4f)));
    const float h = dt / float(substeps);
    // Where each particle would sit in the new frame had it kept still in the
    // world; the inertia scale's part of that move is spread over the substeps.
    const btTransform from = ToBullet(m_Pose), to = ToBullet(m_Target);
    // The linear scale takes the move's translation, the angular scale its turn.
    const btTransform move = to.inverse() * from;
    const btVector3 linear = ToBullet(m_LinearInertia), angular = ToBullet(m_AngularInertia);
    btAlignedObjectArray<btVector3> shifts;
    shifts.resize(m_Current.size());
    for (int i = 0; i < m_Current.size(); ++i)
    {
        const btVector3 x = Position(m_Current[i]);
        const btVector3 turn = move.getBasis() * x - x;
        // A scale of 1 applies the whole offset on that axis; 0 leaves it out, so the particle is
        // carried along with the frame.
        shifts[i] = (move.getOrigin() * linear + turn * angular) / btScalar(substeps);
    }
    btVector3 g(0, 0, 0);
    // Gravity arrives in world axes and is turned into the target frame, the one in which the
    // particles end the step.
    if ((m_ActorFlags & kActorDisableGravity) == 0)
        g = quatRotate(to.getRotation().inverse(), ToBullet(gravity));
    float fastest = 0.0f;
    for (int s = 0; s < substeps; ++s)
    {
        // The exponent makes the loss independent of the substep length: a damping of 0.2 keeps
        // 0.8 over 1/60 s and about 0.894 over 1/120 s, which is 0.8 again after two. The axes are
        // those of the cloth's frame.
        const btVector3 keep(std::pow(1.0f - btClamped(m_Damping.x, 0.0f, 1.0f), h * 60.0f),
                             std::pow(1.0f - btClamped(m_Damping.y, 0.0f, 1.0f), h * 60.0f),
                             std::pow(1.0f - btClamped(m_Damping.z, 0.0f, 1.0f), h * 60.0f));
        for (int i = 0; i < m_Current.size(); ++i)
        {
            const btVector3 x = Position(m_Current[i]);
            if (m_Current[i].invWeight <= 0.0f)
            {
                // A fixed particle keeps its place in the cloth's frame and moves in the world
                // with the pose. Matching the previous position gives it no velocity if it is
                // freed later.
                m_Previous[i] = m_Current[i];
                continue;
            }
            // Has to be read before the previous position is overwritten below.
            const btVector3 velocity = (x - Position(m_Previous[i])) * keep;
            m_Previous[i].pos = m_Current[i].pos;
            SetPosition(m_Current[i], x + velocity + g * (h * h) + shifts[i]);
        }
        solveConstraints();
        if (s == substeps - 1)
            for (int i = 0; i < m_Current.size(); ++i)
                fastest = std::max(fastest, (Position(m_Current[i]) - Position(m_Previous[i])).length() / h);
    }
    m_Pose = m_Target;
    // With the default sleep velocity of 0 the cloth never falls asleep.
    if (m_SleepVelocity > 0.0f && fastest < m_SleepVelocity)
        m_Sleeping = true;
}

// Makes a single pass in which each correction sees the results of the ones before it, so the
// later constraints win where two disagree. Stiffness acts once per pass, which makes a higher
// solver frequency give a stiffer cloth.
void Cloth::solveConstraints()
{
    const auto weight = [this](uint32_t i) { return std::max(m_Current[int(i)].invWeight, 0.0f); };
    for (int phase = 0; phase < 3; ++phase)
    {
        const float k = btClamped(m_Stiffness[phase], 0.0f, 1.0f);
        const btAlignedObjectArray<ClothFabric::Edge>& edges = m_Fabric->getEdges(ClothPhaseType(phase + 1));
        for (int e = 0; e < edges.size(); ++e)
        {
            const ClothFabric::Edge& edge = edges[e];
            const float wa = weight(edge.a), wb = weight(edge.b);
            // Two fixed ends cannot move, and the sum of their weights would divide by zero.
            if (wa + wb <= 0.0f)
                continue;
            btVector3 a = Position(m_Current[int(edge.a)]), b = Position(m_Current[int(edge.b)]);
            const btVector3 d = b - a;
            const float length = d.length();
            if (length <= 0.0f)
                continue;
            // The error is shared by inverse weight. At full stiffness, with rest length 1, length
            // 1.2 and equal weights, each end moves 0.1; if one end is fixed, the other moves the
            // full 0.2.
            const btVector3 correction = d * (k * (length - edge.restLength) / (length * (wa + wb)));
            SetPosition(m_Current[int(edge.a)], a + correction * wa);
            SetPosition(m_Current[int(edge.b)], b - correction * wb);
        }
    }
    const btAlignedObjectArray<uint32_t>& anchors = m_Fabric->getTetherAnchors();
    const btAlignedObjectArray<float>& lengths = m_Fabric->getTetherLengths();
    const float tether = btClamped(m_Tether.stiffness, 0.0f, 1.0f);
    for (int i = 0; tether > 0.0f && i < m_Current.size(); ++i)
    {
        const uint32_t a = anchors[i];
        if (a == uint32_t(i) || weight(uint32_t(i)) <= 0.0f)
            continue;
        const btVector3 x = Position(m_Current[i]), anchor = Position(m_Current[int(a)]);
        const btVector3 d = x - anchor;
        const float length = d.length(), limit = lengths[i] * m_Tether.stretchLimit;
        // Tethers only pull, and only the free particle moves. A length of 2 with a stretch limit
        // of 1.1 allows 2.2; at distance 3 and stiffness 0.5 the particle comes back by 0.4.
        if (length > limit)
            SetPosition(m_Current[i], x - d * (tether * (length - limit) / length));
    }
    for (int i = 0; i < m_Current.size(); ++i)
    {
        if (weight(uint32_t(i)) <= 0.0f)
            continue;
        btVector3 x = Position(m_Current[i]);
        if (m_Motion.size() > 0)
            Push(x, ToBullet(m_Motion[i].pos), std::max(m_Motion[i].radius, 0.0f), false);
        if (m_Separation.size() > 0)
            Push(x, ToBullet(m_Separation[i].pos), m_Separation[i].radius, true);
        // Collisions follow the motion and separation constraints, so a particle may be pushed out
        // of its motion sphere to clear a shape. The normal of the last contact is the one
        // friction uses.
        bool touched = false;
        btVector3 normal(0, 0, 0);
        for (int s = 0; s < m_Spheres.size(); ++s)
        {
            const btVector3 c = ToBullet(m_Spheres[s].pos);
            if (Push(x, c, m_Spheres[s].radius, true))
            {
                touched = true;
                normal = (x - c).normalized();
            }
        }
        for (int c = 0; c + 1 < m_Capsules.size(); c += 2)
        {
            const ClothCollisionSphere& s0 = m_Spheres[int(m_Capsules[c])];
            const ClothCollisionSphere& s1 = m_Spheres[int(m_Capsules[c + 1])];
            const btVector3 c0 = ToBullet(s0.pos), axis = ToBullet(s1.pos) - c0;
            const float span = axis.length2();
            // Finds the nearest point on the axis, clamped to its ends. If both spheres share a
            // centre, t stays 0 and the first sphere is tested.
            const float t = span > 0.0f ? btClamped((x - c0).dot(axis) / span, 0.0f, 1.0f) : 0.0f;
            const btVector3 centre = c0 + axis * t;
            // The radius varies along the axis: between radii 1 and 3, a particle at t = 0.25 is
            // held 1.5 away.
            if (Push(x, centre, s0.radius + (s1.radius - s0.radius) * t, true))
            {
                touched = true;
                normal = (x - centre).normalized();
            }
        }
        if (touched && m_Friction > 0.0f)
        {
            // Take back the friction's part of the sliding since the last substep.
            const btVector3 moved = x - Position(m_Previous[i]);
            // Only motion along the surface is reduced. For a move of (3, -1, 0) on a normal of
            // (0, 1, 0), friction 0.5 takes back (1.5, 0, 0) and leaves the y part.
            x -= (moved - normal * moved.dot(normal)) * btClamped(m_Friction, 0.0f, 1.0f);
        }
        SetPosition(m_Current[i], x);
    }
}
} // namespace pkit
