// Our physics and navigation layer against plain Bullet and Detour on the same
// world, in one run. Each benchmark times both sides inside the same loop and
// reports them as counters: ours_us, raw_us and ratio (ours / raw).

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <vector>

#include "engine/world.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/internal/nav_geometry.h"
#include "physics/navigation_agent.h"
#include "physics/internal/navmesh_builder.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "testing/harness.h"
#include "testing/scene_json.h"

namespace {

using nlohmann::json;
using engine::Vec3;
using Clock = std::chrono::steady_clock;

// Both sides advance by this same step, so a frame covers the same stretch of simulated time in
// each world.
constexpr float kStep = 0.02f;
constexpr int kFramesPerRun = 250;  // then both worlds start again, so the bodies keep moving
// Entry 0 is where the agent starts and entry 1 its first goal. Both lie 1.5 m outside the wall
// grid but on the floor, so each leg crosses the whole grid diagonally.
const Vec3 kAgentEnds[2] = {{-13.5f, 0, -13.5f}, {13.5f, 0, 13.5f}};

// ---------------------------------------------------------------- the house

struct Block {
    // The centre of the box, not its base: the floor sits at y = -0.5 with height 1, which puts
    // its top at y = 0.
    Vec3 position;
    Vec3 size;
    float yaw;  // degrees
};

struct Piece {
    Vec3 position;
    Vec3 size;  // a box, or a sphere of radius size.x when size.y is 0
};

// A floor and 99 walls and cupboards, 20 loose boxes and balls above them,
// a character at rest and an agent.
struct House {
    // The floor comes first. The walls follow and rest on its top, since their centre height of
    // 1.25 is half of 2.5.
    std::vector<Block> statics;
    std::vector<Piece> bodies;
    // The capsule's centre: half of the 1.8 m height plus a gap of 2 cm above the floor.
    Vec3 character{1.5f, 0.92f, 1.5f};

    House() {
        statics.push_back({{0, -0.5f, 0}, {40, 1, 40}, 0});
        // 11 columns by 9 rows, 3 m apart, with odd ones turned a quarter. For i = 13: column 2
        // and row 1 give x = -9 and z = -9, turned by 90 degrees. As a row holds an odd number,
        // the turn alternates along both axes.
        for (int i = 0; i < 99; ++i) {
            const float x = static_cast<float>(i % 11) * 3.0f - 15.0f;
            const float z = static_cast<float>(i / 11) * 3.0f - 12.0f;
            statics.push_back({{x, 1.25f, z}, {2, 2.5f, 0.3f}, i % 2 ? 90.0f : 0.0f});
        }
        // Five columns by four rows, offset 1.5 m from the wall grid so that the bodies drop
        // between walls, each 0.4 m higher than the one before. For i = 13: x = 1.5, y = 6.2, z =
        // 1.5, a ball straight above the character.
        for (int i = 0; i < 20; ++i) {
            const float x = static_cast<float>(i % 5) * 3.0f - 7.5f;
            const float z = static_cast<float>(i / 5) * 3.0f - 4.5f;
            const float y = 1.0f + 0.4f * static_cast<float>(i);
            bodies.push_back({{x, y, z}, i % 2 ? Vec3(0.3f, 0, 0) : Vec3(0.5f, 0.5f, 0.5f)});
        }
    }

    // Writes the same house as scene text, so that our side goes through the normal loader. The
    // numbers for the character and the agent are repeated by hand in RawWorld and in settings();
    // change them together or the two sides no longer do the same work.
    std::string sceneText() const {
        std::vector<json> entities;
        using engine::testing::vec;
        for (std::size_t i = 0; i < statics.size(); ++i)
            entities.push_back({{"name", "Static" + std::to_string(i)},
                                {"position", vec(statics[i].position)},
                                {"rotation", json::array({0, statics[i].yaw, 0})},
                                {"components", {{{"type", "BoxCollider"}, {"size", vec(statics[i].size)}}}}});
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Piece& p = bodies[i];
            const json shape = p.size.y == 0 ? json{{"type", "SphereCollider"}, {"radius", p.size.x}}
                                             : json{{"type", "BoxCollider"}, {"size", vec(p.size)}};
            entities.push_back({{"name", "Body" + std::to_string(i)},
                                {"position", vec(p.position)},
                                {"components", {shape, {{"type", "RigidBody"}}}}});
        }
        entities.push_back({{"name", "Player"},
                            {"position", vec(character)},
                            {"components", {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}}}}});
        entities.push_back({{"name", "Enemy"},
                            {"position", vec(kAgentEnds[0])},
                            {"components", {{{"type", "NavigationAgent"}, {"radius", 0.4}, {"height", 1.8}, {"speed", 3.5}}}}});
        entities.push_back({{"name", "Navigation"},
                            {"components", {{{"type", "NavigationSurface"}, {"agentRadius", 0.4}, {"agentHeight", 1.8}}}}});
        return json{{"entities", entities}}.dump();
    }
};

// ---------------------------------------------------------------- ours

struct OurWorld {
    explicit OurWorld(const House& house) {
        engine::installPhysics(harness.world());
        harness.load(house.sceneText());
        physics = harness.world().system<engine::PhysicsWorld>();
        agent = &harness.component<engine::NavigationAgent>("Enemy");
        // Matches leg = 1, the index of the goal being walked to.
        agent->setDestination(kAgentEnds[1]);
    }
    void frame() { harness.world().step(kStep); }
    void retarget() {
        // The first arrival raises leg to 2 and sends the agent back to end 0, the next raises it
        // to 3 and sends it to end 1, and so on.
        if (agent->hasArrived()) agent->setDestination(kAgentEnds[++leg % 2]);
    }
    // The raw side builds its mesh with these, so radius and height must equal those of the
    // NavigationSurface in the scene text.
    engine::NavigationSettings settings() const {
        engine::NavigationSettings s;
        s.agentRadius = 0.4f;
        s.agentHeight = 1.8f;
        return s;
    }

    // Owns the world that the two pointers below point into.
    engine::testing::Harness harness;
    engine::PhysicsWorld* physics = nullptr;
    engine::NavigationAgent* agent = nullptr;
    int leg = 1;
};

// ---------------------------------------------------------------- raw

struct RawWorld {
    // Needs a loaded OurWorld, because the navigation mesh is built from its colliders. No
    // reference to it is kept.
    explicit RawWorld(const House& house, OurWorld& ours)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounding boxes of sleeping and static objects are not recomputed in each step; Bullet's
        // default refreshes them all.
        world.setForceUpdateAllAabbs(false);
        for (const Block& b : house.statics) {
            // Bullet takes half extents. addBody uses the shape added last, so each shape must be
            // pushed right before its body.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btTransform pose(btQuaternion(btVector3(0, 1, 0), b.yaw * 3.14159265f / 180.0f), toBt(b.position));
            addBody(0, pose);
        }
        for (const Piece& p : house.bodies) {
            if (p.size.y == 0)
                shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
            else
                shapes.push_back(std::make_unique<btBoxShape>(toBt(p.size) * 0.5f));
            addBody(1, btTransform(btQuaternion::getIdentity(), toBt(p.position)));
        }
        // Bullet's capsule height runs between the centres of the caps: 1.0 + 2 * 0.4 = 1.8 m in
        // total.
        shapes.push_back(std::make_unique<btCapsuleShape>(0.4f, 1.0f));
        character.setCollisionShape(shapes.back().get());
        character.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(house.character)));
        character.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        world.addCollisionObject(&character);
        // Keeps the capsule from ever falling asleep, though it never moves.
        character.forceActivationState(DISABLE_DEACTIVATION);
        buildCrowd(ours);
    }

    // Bullet's world holds plain pointers, and the members declared after it are destroyed before
    // it, so bodies and character must leave the world here. The crowd uses the mesh and is freed
    // while the mesh still exists.
    ~RawWorld() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
        world.removeCollisionObject(&character);
        dtFreeCrowd(crowd);
    }

    static btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }

    // The same body settings as our layer gives its bodies by default.
    void addBody(float mass, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        // With no motion state given, this is where the body gets its starting pose.
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        info.m_linearDamping = 0;
        // Bullet multiplies the spin by (1 - damping) to the power of the time step, so this value
        // gives a decay of exp(-0.05 t), whatever the step length.
        info.m_angularDamping = 1.0f - std::exp(-0.05f);
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        if (mass > 0) {
            btVector3 low, high;
            // Continuous collision for moving bodies only. A 0.5 m box gets a threshold of 0.25 m,
            // so the sweep starts when it moves further than that in one step, above 12.5 m/s at
            // 0.02 s, and uses a sphere of radius 0.2 m.
            shapes.back()->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 size = high - low;
            const float smallest = std::min({size.x(), size.y(), size.z()});
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.4f);
        }
        world.addRigidBody(&body);
    }

    void buildCrowd(OurWorld& ours) {
        engine::detail::NavGeometry geometry;
        for (const engine::Collider* c : ours.harness.world().findAll<engine::Collider>())
            if (!c->attachedRigidBody() && !dynamic_cast<const engine::CharacterController*>(c)) engine::detail::appendCollider(geometry, *c);
        std::string error;
        mesh = engine::detail::buildNavMesh(geometry, ours.settings(), error);
        crowd = dtAllocCrowd();
        crowd->init(128, 1.0f, mesh.get());
        dtCrowdAgentParams params{};
        params.radius = 0.4f;
        params.height = 1.8f;
        params.maxAcceleration = 8;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 0.4f * 12;
        params.pathOptimizationRange = 0.4f * 30;
        params.separationWeight = 2;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const float* extents = crowd->getQueryExtents();
        float start[3];
        dtPolyRef ref = 0;
        // Detour reads points as three floats in a row, hence the address of x. The start is
        // snapped onto the mesh.
        crowd->getNavMeshQuery()->findNearestPoly(&kAgentEnds[0].x, extents, crowd->getFilter(0), &ref, start);
        agent = crowd->addAgent(start, &params);
        target(1);
    }

    void target(int end) {
        float at[3];
        dtPolyRef ref = 0;
        const float extents[3] = {2, 2, 2};
        crowd->getNavMeshQuery()->findNearestPoly(&kAgentEnds[end].x, extents, crowd->getFilter(0), &ref, at);
        // This only files the request. The path search runs in later crowd updates, and so inside
        // the timed frame().
        crowd->requestMoveTarget(agent, ref, at);
    }

    void frame() {
        // Zero substeps makes Bullet take one step of exactly kStep instead of dividing the time
        // into its own fixed steps.
        world.stepSimulation(kStep, 0);
        crowd->update(kStep, nullptr);
    }

    void retarget() {
        const dtCrowdAgent* a = crowd->getAgent(agent);
        const Vec3& goal = kAgentEnds[leg % 2];
        const float dx = a->npos[0] - goal.x;
        const float dz = a->npos[2] - goal.z;
        // Arrival is judged across the floor only, within 5 cm, comparing squares to spare the
        // root. Height is left out because the mesh surface need not lie exactly at the goal's y.
        if (dx * dx + dz * dz < 0.05f * 0.05f) target(++leg % 2);
    }

    // The world is constructed with pointers to the four members before it, so they must stay
    // declared above it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    // Declared before the bodies, so that the shapes outlive the bodies using them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btCollisionObject character;
    engine::detail::NavMeshPtr mesh;
    dtCrowd* crowd = nullptr;
    int agent = -1;
    int leg = 1;
};

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(benchmark::State& state, Clock::duration ours, Clock::duration raw, double items) {
    // Times are given per item, such as one ray of 64; the ratio compares the totals and does not
    // depend on items.
    const double iterations = static_cast<double>(state.iterations()) * items;
    state.counters["ours_us"] = microseconds(ours) / iterations;
    state.counters["raw_us"] = microseconds(raw) / iterations;
    state.counters["ratio"] = microseconds(ours) / microseconds(raw);
}

// One frame: our physics step (sync, simulation, write-back, contacts) and
// navigation step against stepSimulation plus dtCrowd::update.
void HouseFrame(benchmark::State& state) {
    const House house;
    auto ours = std::make_unique<OurWorld>(house);
    auto raw = std::make_unique<RawWorld>(house, *ours);
    Clock::duration oursTime{};
    Clock::duration rawTime{};
    int frame = 0;
    for (auto _ : state) {
        // The count rises before the test, so the first run lasts 249 frames and later ones 250.
        // The raw world must be made after the new OurWorld it reads. The rebuild falls outside t0
        // to t2 and does not enter the counters.
        if (++frame % kFramesPerRun == 0) {
            state.PauseTiming();
            raw.reset();
            ours = std::make_unique<OurWorld>(house);
            raw = std::make_unique<RawWorld>(house, *ours);
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        ours->frame();
        const auto t1 = Clock::now();
        raw->frame();
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        rawTime += t2 - t1;
        // New goals are set outside the timed spans on both sides.
        ours->retarget();
        raw->retarget();
    }
    report(state, oursTime, rawTime, 1);
}
BENCHMARK(HouseFrame)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// 64 rays from the middle of the house in all directions, nearest hit each:
// our raycast (layer mask, triggers passed by, hit record) against a plain
// closest-hit rayTest.
void Raycast(benchmark::State& state) {
    const House house;
    OurWorld ours(house);
    RawWorld raw(house, ours);
    ours.frame();
    raw.frame();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<Vec3> directions;
    // The 0.3 flattens the rays so that more of them meet walls than floor or open air. The added
    // 0.01 keeps an all-zero draw from being normalized, which would divide by zero.
    for (int i = 0; i < 64; ++i) directions.push_back(glm::normalize(Vec3(spread(random), spread(random) * 0.3f, spread(random)) + Vec3(0.01f)));
    const Vec3 origin(0.2f, 1.0f, 0.3f);
    const engine::LayerMask layers = ours.physics->defaultRayLayers();
    Clock::duration oursTime{};
    Clock::duration rawTime{};
    int hits = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const Vec3& d : directions) hits += ours.physics->raycast(origin, d, 50, layers).has_value();
        const auto t1 = Clock::now();
        for (const Vec3& d : directions) {
            const btVector3 from(origin.x, origin.y, origin.z);
            const btVector3 to = from + btVector3(d.x, d.y, d.z) * 50;
            // Made anew for each ray, because it keeps the closest hit found so far and would cut
            // the next ray short.
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            raw.world.rayTest(from, to, closest);
            hits += closest.hasHit();
        }
        const auto t2 = Clock::now();
        oursTime += t1 - t0;
        rawTime += t2 - t1;
    }
    // Both sides add to hits, and using it here keeps the compiler from dropping the casts.
    benchmark::DoNotOptimize(hits);
    report(state, oursTime, rawTime, static_cast<double>(directions.size()));
}
BENCHMARK(Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
