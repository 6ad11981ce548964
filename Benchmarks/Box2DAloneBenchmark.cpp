// Box2D on its own, the peer of Physics2DContactBenchmark's fixed step: a
// program linking only the library, so its own routines run. The scene is
// the engine benchmark's: an 80 x 1 ground box and 25 columns of 20 unit
// boxes 1.5 apart (friction 0.4, density 1, kept awake), settled for 200
// steps, then b2World::Step(0.02, 8, 3).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>

namespace
{
void AddBox(b2Body& body, float hx, float hy)
{
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy);
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = 0.4f;
    def.restitution = 0.0f;
    def.density = 1.0f;
    body.CreateFixture(&def);
}

std::unique_ptr<b2World> MakeStacks()
{
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, -0.5f);
    AddBox(*world->CreateBody(&groundDef), 40.0f, 0.5f);
    for (int column = 0; column < 25; ++column)
        for (int row = 0; row < 20; ++row)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(float(column) * 1.5f - 30.0f, 0.5f + float(row));
            def.allowSleep = false;
            def.angularDamping = 0.05f;
            AddBox(*world->CreateBody(&def), 0.5f, 0.5f);
        }
    for (int i = 0; i < 200; ++i)
        world->Step(0.02f, 8, 3);
    return world;
}

void Box2DStepOf500RestingBodies(benchmark::State& state)
{
    std::unique_ptr<b2World> world = MakeStacks();
    for (auto _ : state)
        world->Step(0.02f, 8, 3);
    state.counters["contacts"] = double(world->GetContactCount());
}
} // namespace

BENCHMARK(Box2DStepOf500RestingBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
