#include "Samples/Check/PhysicsCheck.h"

#include "Platform/PhysicsKitLinux/KitTuning.h"

#include <btBulletDynamicsCommon.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace
{
constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f; // the default material after the manager loads: 0.6 / 0.6 / 0
constexpr float kBounceThreshold = 2.0f;

struct Box
{
    std::string label; // the probe's label, empty for the ground
    btVector3 position, halfExtents;
    btQuaternion rotation;
    bool dynamic = false;
};

struct ProbeLine
{
    std::string label;
    int frame = 0, fixed = 0;
    double values[7] = {};
};

btVector3 VectorAt(const toml::node* node, btScalar fallback)
{
    btVector3 v(fallback, fallback, fallback);
    if (const toml::array* a = node != nullptr ? node->as_array() : nullptr)
        for (size_t i = 0; i < 3 && i < a->size(); ++i)
            v[int(i)] = btScalar(a->get(i)->value<double>().value_or(fallback));
    return v;
}

bool ReadBoxes(const std::string& path, std::vector<Box>& boxes, std::string& error)
{
    toml::table manifest;
    try
    {
        manifest = toml::parse_file(path);
    }
    catch (const toml::parse_error& e)
    {
        error = path + ": " + std::string(e.description());
        return false;
    }
    const toml::array* scenes = manifest["scenes"].as_array();
    const toml::array* objects =
        scenes != nullptr && !scenes->empty() ? (*scenes->get(0)->as_table())["objects"].as_array() : nullptr;
    if (objects == nullptr)
    {
        error = path + ": no scene objects";
        return false;
    }
    for (const toml::node& node : *objects)
    {
        const toml::table& object = *node.as_table();
        Box box;
        box.position = VectorAt(object.get("position"), 0);
        box.halfExtents = VectorAt(object.get("scale"), 1) * btScalar(0.5);
        box.rotation = btQuaternion(0, 0, 0, 1);
        if (const toml::array* r = object["rotation"].as_array(); r != nullptr && r->size() == 4)
            box.rotation = btQuaternion(btScalar(r->get(0)->value<double>().value_or(0)),
                                        btScalar(r->get(1)->value<double>().value_or(0)),
                                        btScalar(r->get(2)->value<double>().value_or(0)),
                                        btScalar(r->get(3)->value<double>().value_or(1)));
        if (const toml::array* components = object["components"].as_array())
            for (const toml::node& component : *components)
            {
                const toml::table& c = *component.as_table();
                box.dynamic = box.dynamic || c["type"].value_or(std::string()) == "Rigidbody";
                if (const toml::table* fields = c["fields"].as_table())
                    box.label = (*fields)["label"].value_or(box.label);
            }
        boxes.push_back(box);
    }
    return true;
}

bool ReadProbeLines(const std::string& path, std::vector<ProbeLine>& lines, std::string& error)
{
    std::ifstream in(path);
    if (!in)
    {
        error = path + ": cannot be read";
        return false;
    }
    std::string text;
    while (std::getline(in, text))
    {
        const size_t at = text.find("probe ");
        if (at == std::string::npos)
            continue;
        ProbeLine line;
        char label[64] = {};
        if (std::sscanf(text.c_str() + at,
                        "probe %63s frame %d fixed %d position %lf %lf %lf rotation %lf %lf %lf %lf", label,
                        &line.frame, &line.fixed, &line.values[0], &line.values[1], &line.values[2],
                        &line.values[3], &line.values[4], &line.values[5], &line.values[6]) == 10)
        {
            line.label = label;
            lines.push_back(line);
        }
    }
    return true;
}

btScalar CombineFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return pkit::tuning::CombineMaterial(a->getFriction(), b->getFriction());
}

btScalar CombineRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return pkit::tuning::CombineMaterial(a->getRestitution(), b->getRestitution());
}

// The world of the kit: one body per box over a compound of its box, the
// dynamic ones offset by the centre of mass the compound's principal axes give.
class BulletWorld
{
public:
    explicit BulletWorld(const std::vector<Box>& boxes)
        : m_Dispatcher(&m_Configuration), m_World(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration)
    {
        gCalculateCombinedFrictionCallback = CombineFriction;
        gCalculateCombinedRestitutionCallback = CombineRestitution;
        gDeactivationTime = pkit::tuning::kSleepTime;
        m_World.getSolverInfo().m_numIterations = pkit::tuning::kSolverIterations;
        m_World.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
        m_World.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& box : boxes)
            Add(box);
    }
    ~BulletWorld()
    {
        for (Body& body : m_Bodies)
            m_World.removeRigidBody(body.body.get());
    }
    void StepTo(int steps)
    {
        for (; m_Steps < steps; ++m_Steps)
            m_World.stepSimulation(kStep, 0);
    }
    // The actor's pose of the box with that label: position, then rotation.
    bool Pose(const std::string& label, double values[7], bool& asleep) const
    {
        for (const Body& body : m_Bodies)
            if (body.label == label)
            {
                const btTransform pose = body.body->getWorldTransform() * body.centreOfMass.inverse();
                const btQuaternion q = pose.getRotation();
                const double out[7] = {pose.getOrigin().x(),
                                       pose.getOrigin().y(),
                                       pose.getOrigin().z(),
                                       q.x(),
                                       q.y(),
                                       q.z(),
                                       q.w()};
                std::copy(std::begin(out), std::end(out), values);
                asleep = body.body->getActivationState() == ISLAND_SLEEPING;
                return true;
            }
        return false;
    }

private:
    struct Body
    {
        std::string label;
        std::unique_ptr<btBoxShape> box;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        btTransform centreOfMass = btTransform::getIdentity();
    };

    void Add(const Box& box)
    {
        Body body;
        body.label = box.label;
        body.box = std::make_unique<btBoxShape>(box.halfExtents);
        body.box->setMargin(std::min(
            {pkit::tuning::kShapeMargin, box.halfExtents.x(), box.halfExtents.y(), box.halfExtents.z()}));
        body.compound = std::make_unique<btCompoundShape>(false, 0);
        btScalar mass = 0;
        btVector3 inertia(0, 0, 0);
        if (box.dynamic)
        {
            btCompoundShape local(false, 0);
            local.addChildShape(btTransform::getIdentity(), body.box.get());
            const btScalar masses[1] = {1};
            local.calculatePrincipalAxisTransform(masses, body.centreOfMass, inertia);
            mass = 1;
        }
        body.compound->addChildShape(body.centreOfMass.inverse(), body.box.get());
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.compound.get());
        info.m_startWorldTransform = btTransform(box.rotation, box.position) * body.centreOfMass;
        body.body = std::make_unique<btRigidBody>(info);
        body.body->setFriction(kFriction);
        body.body->setRestitution(0);
        if (box.dynamic)
        {
            body.body->setMassProps(mass, inertia);
            body.body->setCollisionFlags(body.body->getCollisionFlags() &
                                         ~btCollisionObject::CF_STATIC_OBJECT);
            body.body->updateInertiaTensor();
            const float sleep = pkit::tuning::SleepSpeed(pkit::tuning::kDefaultSleepEnergy);
            body.body->setSleepingThresholds(sleep, sleep);
            body.body->setDamping(pkit::tuning::BulletDamping(pkit::tuning::kDefaultLinearDamping, kStep),
                                  pkit::tuning::BulletDamping(pkit::tuning::kDefaultAngularDamping, kStep));
        }
        m_World.addRigidBody(body.body.get());
        m_Bodies.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher;
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World;
    std::vector<Body> m_Bodies;
    int m_Steps = 0;
};

// Within tolerance of a multiple of 90 degrees about each axis: every axis of
// the rotation lies along a world axis.
bool FaceDown(const double q[4])
{
    const btQuaternion rotation{btScalar(q[0]), btScalar(q[1]), btScalar(q[2]), btScalar(q[3])};
    const btMatrix3x3 m(rotation);
    for (int column = 0; column < 3; ++column)
    {
        const btVector3 axis = m.getColumn(column);
        const btScalar largest = std::max({std::fabs(axis.x()), std::fabs(axis.y()), std::fabs(axis.z())});
        if (std::acos(std::min(largest, btScalar(1))) > 0.01f)
            return false;
    }
    return true;
}

void Fail(std::vector<std::string>& report, bool& ok, const ProbeLine& line, const std::string& what)
{
    report.push_back("probe " + line.label + " frame " + std::to_string(line.frame) + ": " + what);
    ok = false;
}
} // namespace

bool CheckPhysicsSample(const std::string& manifest, const std::string& log, std::vector<std::string>& report)
{
    std::vector<Box> boxes;
    std::vector<ProbeLine> lines;
    std::string error;
    if (!ReadBoxes(manifest, boxes, error) || !ReadProbeLines(log, lines, error))
    {
        report.push_back(error);
        return false;
    }
    std::map<std::string, const Box*> byLabel;
    for (const Box& box : boxes)
        if (box.dynamic)
            byLabel[box.label] = &box;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ProbeLine& a, const ProbeLine& b) { return a.fixed < b.fixed; });
    BulletWorld world(boxes);
    bool ok = !lines.empty();
    std::map<std::string, ProbeLine> late; // each box's frame-240 line
    for (const ProbeLine& line : lines)
    {
        const auto box = byLabel.find(line.label);
        if (box == byLabel.end())
        {
            Fail(report, ok, line, "no box of that label in the manifest");
            continue;
        }
        world.StepTo(line.fixed);
        double expected[7];
        bool asleep = false;
        world.Pose(line.label, expected, asleep);
        for (int i = 0; i < 7; ++i)
            if (std::fabs(expected[i] - line.values[i]) > 1e-4)
                Fail(report, ok, line,
                     "value " + std::to_string(i) + " is " + std::to_string(line.values[i]) +
                         ", Bullet alone gives " + std::to_string(expected[i]));
        const double y0 = box->second->position.y();
        const int n = line.fixed;
        const double fall = y0 - 9.81 * 0.0004 * n * (n + 1) / 2.0;
        if (fall > 1.0 && std::fabs(line.values[1] - fall) > 1e-5) // no box can touch above y 1
            Fail(report, ok, line,
                 "y " + std::to_string(line.values[1]) + " is not free fall " + std::to_string(fall));
        if (line.values[1] > y0 + 1e-6)
            Fail(report, ok, line, "above its drop height");
        if (line.frame == 240 || line.frame == 300)
        {
            if (!asleep)
                Fail(report, ok, line, "awake");
            if (!FaceDown(line.values + 3))
                Fail(report, ok, line, "not face-down");
            if (y0 == 2 && std::fabs(line.values[1] - 0.5) > 0.02)
                Fail(report, ok, line, "the box from 2 is not at y 0.5");
        }
        if (line.frame == 240)
            late[line.label] = line;
        if (line.frame == 300 && late.count(line.label) != 0 &&
            !std::equal(std::begin(line.values), std::end(line.values), std::begin(late[line.label].values)))
            Fail(report, ok, line, "moved after frame 240");
    }
    if (ok)
        report.push_back(std::to_string(lines.size()) +
                         " probe lines match Bullet alone and hold the invariants");
    return ok;
}
