/*
 * Builds one navigation mesh from the world's colliders and moves agents over it with a Detour
 * crowd. Each registered agent has a slot holding its destination and its crowd index, which is -1
 * while it is off the mesh; slots outlive a rebuild of the mesh. A frame step first takes in
 * outside changes (retries, warps, new parameters), then advances the crowd, then checks arrival
 * and writes poses back. A signature stored after each write of the transform tells the agent's
 * own movement from a move made elsewhere.
 */
#include "navigation_world.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/internal/collider_pose.h"
#include "physics/internal/nav_geometry.h"
#include "physics/navigation_agent.h"
#include "physics/internal/navigation_impl.h"
#include "physics/internal/physics_slots.h"
#include "physics/rigid_body.h"

namespace engine {

using detail::AgentSlot;

namespace {

constexpr int kMaxAgents = 128;
constexpr int kQueryNodes = 4096;
// A longer path is cut off at this many polygons; findPath() then sees that the last one is not
// the end's and reports the path as Partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
constexpr int kMaxNearbyPolys = 256;
constexpr float kArriveSlack = 0.05f;  // an agent with no stopping distance stops this near its goal

// Detour takes a point as three floats in a row, so this relies on Vec3 keeping x, y and z next to
// each other in that order.
const float* raw(const Vec3& v) { return &v.x; }
Vec3 fromRaw(const float* v) { return {v[0], v[1], v[2]}; }

bool countsForNavigation(const Collider& collider, const NavigationSettings& settings) {
    if (!collider.isActiveAndEnabled() || collider.isTrigger() || !settings.layers.contains(collider.layer())) return false;
    // A character controller is a collider too, but it moves about: built in, the place where it
    // stood at that moment would shape the mesh for good.
    if (dynamic_cast<const CharacterController*>(&collider)) return false;
    const RigidBody* body = collider.attachedRigidBody();
    // A collider of a simulated body never counts, whatever includeKinematic says.
    return !body || (settings.includeKinematic && body->isKinematic());
}

}  // namespace

// ---------------------------------------------------------------- Impl: the mesh

NavigationWorld::Impl::Impl(World& w, NavigationWorld& o) : world(w), owner(o) {
    // A polygon passes when it shares at least one flag with the include mask, so one with no
    // flags at all is still left out. The crowd steers with its own filter 0, whose defaults are
    // the same.
    filter.setIncludeFlags(0xFFFF);
    filter.setExcludeFlags(0);
}

NavigationWorld::Impl::~Impl() {
    // A component that outlives this world must not keep a pointer to a slot freed here.
    for (auto& slot : agents)
        if (slot->agent) slot->agent->slot_ = nullptr;
}

// Takes the agents off the mesh but keeps their slots and destinations, so that the next build()
// can send them on. The crowd and the query point into the mesh and therefore go before it.
void NavigationWorld::Impl::clear() {
    for (auto& slot : agents) slot->index = -1;
    crowd.reset();
    query.reset();
    mesh.reset();
}

// The old mesh goes first, so a failed build leaves the world without a mesh rather than with an
// outdated one. The query and the crowd are set up only once a mesh exists, and the agents join
// last.
bool NavigationWorld::Impl::build() {
    clear();
    const auto* surface = world.findFirst<NavigationSurface>();
    if (!surface) return false;
    settings = surface->settings();
    detail::NavGeometry geometry;
    for (const Collider* collider : world.findAll<Collider>())
        if (countsForNavigation(*collider, settings)) detail::appendCollider(geometry, *collider);
    std::string error;
    mesh = detail::buildNavMesh(geometry, settings, error);
    if (!mesh) {
        world.log().error("No navigation mesh for '" + surface->Component::describe() + "': " + error);
        return false;
    }
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    // The second value is the largest agent radius the crowd reckons with when it looks for
    // polygons around an agent: a radius of 0.5 gives 1, and 0.8 gives 1.6.
    if (!query || dtStatusFailed(query->init(mesh.get(), kQueryNodes)) || !crowd ||
        !crowd->init(kMaxAgents, std::max(1.0f, settings.agentRadius * 2), mesh.get())) {
        world.log().error("No navigation mesh for '" + surface->Component::describe() + "': cannot set up the path search");
        clear();
        return false;
    }
    // The crowd hands out its presets read-only, so preset 0 is copied, changed and put back.
    // parametersOf() selects it through obstacleAvoidanceType 0.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    // Agents that were registered before this mesh existed join it now, and those still on their
    // way get their goal looked up again, because polygon references of the old mesh mean nothing
    // on the new one.
    for (auto& slot : agents) {
        attach(*slot);
        requestMove(*slot);
    }
    return true;
}

// The box only picks candidate polygons; the closest point on each decides, by squared distance.
// That point can lie outside the box, so a caller with a strict limit must measure again.
// `nearest` is written only when the result is true.
bool NavigationWorld::Impl::nearestPoly(const Vec3& point, const float* halfExtents, dtPolyRef& ref, float* nearest) const {
    ref = 0;
    // Without a mesh there is no query, so the callers fail here and need no check of their own.
    if (!query || !isFinite(point)) return false;
    dtPolyRef polys[kMaxNearbyPolys];
    int count = 0;
    query->queryPolygons(raw(point), halfExtents, &filter, polys, &count, kMaxNearbyPolys);
    float best = 1e30f;
    for (int i = 0; i < count; ++i) {
        float on[3];
        if (dtStatusFailed(query->closestPointOnPoly(polys[i], raw(point), on, nullptr))) continue;
        const float d = dtVdistSqr(on, raw(point));
        if (d < best) {
            best = d;
            ref = polys[i];
            dtVcopy(nearest, on);
        }
    }
    return ref != 0;
}

std::optional<NavigationHit> NavigationWorld::Impl::nearestPoint(const Vec3& point, float maxDistance) const {
    // Written as a negation so that NaN is refused along with negative distances. Infinity is
    // refused too, as the search box needs finite sides.
    if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) return std::nullopt;
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!nearestPoly(point, extents, ref, nearest)) return std::nullopt;
    const Vec3 position = fromRaw(nearest);
    const float distance = glm::length(position - point);
    // The box reaches farther at its corners than the limit: for a distance of 1, a point off by
    // (1, 1, 1) is 1.73 away and is dropped here.
    if (distance > maxDistance) return std::nullopt;
    return NavigationHit{position, distance};
}

NavigationPath NavigationWorld::Impl::findPath(const Vec3& from, const Vec3& to) const {
    NavigationPath path;
    // The end points may lie off the mesh by at least 2 each way; larger agents get more room, so
    // a radius of 0.8 searches 3.2 across.
    const float extents[3] = {std::max(2.0f, settings.agentRadius * 4), std::max(2.0f, settings.agentHeight),
                              std::max(2.0f, settings.agentRadius * 4)};
    dtPolyRef startRef = 0;
    dtPolyRef endRef = 0;
    float start[3];
    float end[3];
    if (!nearestPoly(from, extents, startRef, start) || !nearestPoly(to, extents, endRef, end)) return path;
    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus found = query->findPath(startRef, endRef, start, end, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(found) || polyCount == 0) return path;
    float target[3];
    dtVcopy(target, end);
    // If the end polygon was not reached, the path stops at the closest one found. The corner
    // search needs a target on that last polygon, so the end is moved onto it.
    if (polys[polyCount - 1] != endRef) query->closestPointOnPoly(polys[polyCount - 1], end, target, nullptr);
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    query->findStraightPath(start, target, polys, polyCount, corners, nullptr, nullptr, &cornerCount, kMaxCorners);
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(fromRaw(&corners[i * 3]));
    // Detour can call a search successful and mark it as partial in a detail flag, so the last
    // polygon and the flag both have to agree.
    const bool complete = polys[polyCount - 1] == endRef && !dtStatusDetail(found, DT_PARTIAL_RESULT);
    path.status = complete ? PathStatus::Complete : PathStatus::Partial;
    return path;
}

// ---------------------------------------------------------------- Impl: agents

dtCrowdAgentParams NavigationWorld::Impl::parametersOf(const NavigationAgent& agent) const {
    dtCrowdAgentParams params{};
    params.radius = agent.radius();
    params.height = agent.height();
    params.maxAcceleration = agent.acceleration();
    params.maxSpeed = agent.speed();
    // The ranges grow with the agent: a radius of 0.5 looks 6 away for neighbours and 15 along the
    // path for shortcuts.
    params.collisionQueryRange = agent.radius() * 12;
    params.pathOptimizationRange = agent.radius() * 30;
    params.separationWeight = 2;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    return params;
}

// The slot is registered even when there is no mesh or none nearby; step() tries again to place
// it. Slots are allocated one by one, so the pointer in slot_ holds while the list grows.
void NavigationWorld::Impl::addAgent(NavigationAgent& agent) {
    if (agent.slot_) return;
    auto slot = std::make_unique<AgentSlot>();
    slot->agent = &agent;
    slot->world = &owner;
    agent.slot_ = slot.get();
    AgentSlot& added = *slot;
    agents.push_back(std::move(slot));
    attach(added);
}

// Erasing frees the slot, so its crowd entry and the component's pointer to it have to go first.
void NavigationWorld::Impl::removeAgent(NavigationAgent& agent) {
    AgentSlot* slot = agent.slot_;
    if (!slot) return;
    detach(*slot);
    agent.slot_ = nullptr;
    std::erase_if(agents, [&](const auto& s) { return s.get() == slot; });
}

// The mesh knows only the feet, while the entity sits baseOffset above them: at height 1.2 with an
// offset of 0.2, the search starts at 1.0.
void NavigationWorld::Impl::attach(AgentSlot& slot) {
    const NavigationAgent& agent = *slot.agent;
    attachAt(slot, agent.entity().transform().position() - Vec3(0, agent.baseOffset(), 0));
}

void NavigationWorld::Impl::attachAt(AgentSlot& slot, const Vec3& feet) {
    if (!crowd || slot.index >= 0) return;
    const NavigationAgent& agent = *slot.agent;
    Transform& transform = agent.entity().transform();
    // The reach is the height or the diameter, whichever is more: height 2 and radius 0.5 search
    // up to 2 away.
    const auto onMesh = nearestPoint(feet, std::max(agent.height(), agent.radius() * 2));
    if (!onMesh) {
        // step() tries again each frame, so the flag keeps the warning from repeating until the
        // agent has been on the mesh once more.
        if (!slot.reportedOffMesh)
            world.log().warning("'" + agent.Component::describe() + "' is not near the navigation mesh; it stays off it");
        slot.reportedOffMesh = true;
        return;
    }
    const dtCrowdAgentParams params = parametersOf(agent);
    slot.index = crowd->addAgent(raw(onMesh->position), &params);
    if (slot.index < 0) {
        world.log().error("'" + agent.Component::describe() + "' cannot join the navigation mesh: too many agents");
        return;
    }
    slot.reportedOffMesh = false;
    slot.parametersDirty = false;
    const Vec3 placed = onMesh->position + Vec3(0, agent.baseOffset(), 0);
    if (placed != transform.position()) transform.setPosition(placed);
    // Taken after the transform was written; an older signature would make the next step mistake
    // this placement for an outside move and warp the agent.
    slot.signature = detail::chainSignature(agent.entity());
}

void NavigationWorld::Impl::detach(AgentSlot& slot) {
    if (crowd && slot.index >= 0) crowd->removeAgent(slot.index);
    slot.index = -1;
    slot.hasDestination = false;
    slot.arrived = false;
}

// The agent leaves the crowd and joins again at the new place, which also clears its velocity and
// may change its index. The arrived flag is kept, so an agent moved after its arrival stays there
// and does not walk back.
bool NavigationWorld::Impl::warp(AgentSlot& slot, const Vec3& feet) {
    if (!crowd) return false;
    const bool hadDestination = slot.hasDestination;
    const Vec3 destination = slot.destination;
    const bool arrived = slot.arrived;
    if (slot.index >= 0) crowd->removeAgent(slot.index);
    slot.index = -1;
    attachAt(slot, feet);
    if (slot.index < 0) return false;
    slot.hasDestination = hadDestination;
    slot.destination = destination;
    slot.arrived = arrived;
    requestMove(slot);
    return true;
}

// Sends the stored destination to the crowd again after a build, a warp or a resume. It was a mesh
// point when it was set, so a small box is enough. If the mesh has nothing there now, no request
// is made and the destination stays stored.
void NavigationWorld::Impl::requestMove(AgentSlot& slot) {
    if (!crowd || slot.index < 0 || !slot.hasDestination || slot.arrived || slot.stopped) return;
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!nearestPoly(slot.destination, extents, ref, nearest)) return;
    slot.destinationPoly = ref;
    crowd->requestMoveTarget(slot.index, ref, nearest);
}

bool NavigationWorld::Impl::setDestination(AgentSlot& slot, const Vec3& target) {
    if (!crowd || slot.index < 0) return false;
    const NavigationAgent& agent = *slot.agent;
    const float extents[3] = {std::max(2.0f, agent.radius() * 4), std::max(2.0f, agent.height()),
                              std::max(2.0f, agent.radius() * 4)};
    dtPolyRef ref = 0;
    float nearest[3];
    if (!nearestPoly(target, extents, ref, nearest)) return false;
    const Vec3 point = fromRaw(nearest);
    // The same goal again (a chase sets it every frame) keeps the path it has.
    if (slot.hasDestination && !slot.arrived && glm::length(point - slot.destination) < 0.01f) return true;
    slot.destination = point;
    slot.destinationPoly = ref;
    slot.hasDestination = true;
    slot.arrived = false;
    // While stopped, the goal is only stored; setStopped(false) sends it.
    if (!slot.stopped) crowd->requestMoveTarget(slot.index, ref, nearest);
    // An agent that already stands at the goal arrives at once. The crowd has no finished path to
    // it yet, so the straight distance is what gets measured.
    checkArrival(slot);
    return true;
}

// Dropping the target alone would let the agent slide on while it brakes at its acceleration;
// clearing the velocities stops it on the spot.
void NavigationWorld::Impl::halt(AgentSlot& slot) {
    if (!crowd || slot.index < 0) return;
    crowd->resetMoveTarget(slot.index);
    dtCrowdAgent* agent = crowd->getEditableAgent(slot.index);
    dtVset(agent->vel, 0, 0, 0);
    dtVset(agent->nvel, 0, 0, 0);
    dtVset(agent->dvel, 0, 0, 0);
}

void NavigationWorld::Impl::setStopped(AgentSlot& slot, bool stopped) {
    if (slot.stopped == stopped) return;
    slot.stopped = stopped;
    if (stopped)
        halt(slot);
    else
        requestMove(slot);
}

const dtCrowdAgent* NavigationWorld::Impl::crowdAgent(const AgentSlot& slot) const {
    return crowd && slot.index >= 0 ? crowd->getAgent(slot.index) : nullptr;
}

float NavigationWorld::Impl::remainingDistance(const AgentSlot& slot) const {
    const dtCrowdAgent* agent = crowdAgent(slot);
    if (!agent || !slot.hasDestination) return 0;
    const Vec3 at = fromRaw(agent->npos);
    const bool onPath = agent->targetState == DT_CROWDAGENT_TARGET_VALID && agent->corridor.getPathCount() > 0;
    // While the path is still being searched, the straight line stands in, which is never longer
    // than the real path.
    if (!onPath) return glm::length(slot.destination - at);
    float corners[kMaxCorners * 3];
    int count = 0;
    query->findStraightPath(agent->npos, agent->corridor.getTarget(), agent->corridor.getPath(),
                            agent->corridor.getPathCount(), corners, nullptr, nullptr, &count, kMaxCorners);
    float length = 0;
    Vec3 previous = at;
    for (int i = 0; i < count; ++i) {
        const Vec3 corner = fromRaw(&corners[i * 3]);
        length += glm::length(corner - previous);
        previous = corner;
    }
    // The path may end short of the destination when that cannot be reached. Adding the gap keeps
    // the agent from counting as arrived at the path's end: one that stops 3 short still has at
    // least 3 to go.
    return length + glm::length(slot.destination - previous);
}

void NavigationWorld::Impl::checkArrival(AgentSlot& slot) {
    if (!slot.hasDestination || slot.arrived || slot.index < 0) return;
    const float within = std::max(slot.agent->stoppingDistance(), kArriveSlack);
    // The path is never shorter than the straight line: only near the goal is it measured.
    const dtCrowdAgent* agent = crowd->getAgent(slot.index);
    if (glm::length(slot.destination - fromRaw(agent->npos)) > within) return;
    // With a stopping distance of 0.5, a goal 0.4 away behind a thin wall passes the straight
    // test, but a way round of 6 keeps the agent walking.
    if (remainingDistance(slot) > within) return;
    slot.arrived = true;
    halt(slot);
}

void NavigationWorld::Impl::writePose(AgentSlot& slot, double dt) {
    const dtCrowdAgent* agent = crowdAgent(slot);
    if (!agent) return;
    NavigationAgent& component = *slot.agent;
    Transform& transform = component.entity().transform();
    const Vec3 position = fromRaw(agent->npos) + Vec3(0, component.baseOffset(), 0);
    if (position != transform.position()) transform.setPosition(position);
    // The heading leaves out the vertical part, so the agent stays upright on slopes. Below 0.05
    // the direction is too unsteady to turn towards.
    const Vec3 heading(agent->vel[0], 0, agent->vel[2]);
    if (component.updatesRotation() && glm::length(heading) > 0.05f && dt > 0) {
        const Quat goal = lookRotation(heading);
        // The turn is limited for each frame: 120 degrees per second over 1/60 second allows 2
        // degrees.
        const Quat turned = rotateTowards(transform.rotation(), goal, component.angularSpeed() * static_cast<float>(dt));
        transform.setRotation(turned);
    }
    slot.signature = detail::chainSignature(component.entity());
}

void NavigationWorld::Impl::step() {
    if (!crowd) return;
    const double dt = world.time().delta;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        AgentSlot& slot = *agents[i];
        if (slot.index < 0) {
            attach(slot);
            continue;
        }
        // writePose() and attachAt() store the signature after their own writes, so a difference
        // here means that the transform was changed elsewhere.
        if (detail::chainSignature(slot.agent->entity()) != slot.signature)
            warp(slot, slot.agent->entity().transform().position() - Vec3(0, slot.agent->baseOffset(), 0));
        // The warp above may have left the agent off the mesh, so the index is checked again.
        if (slot.parametersDirty && slot.index >= 0) {
            const dtCrowdAgentParams params = parametersOf(*slot.agent);
            crowd->updateAgentParameters(slot.index, &params);
            slot.parametersDirty = false;
        }
    }
    // With a time step of 0 the crowd stands still, but the warps and parameter changes above
    // still take effect.
    if (dt > 0) crowd->update(static_cast<float>(dt), nullptr);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        AgentSlot& slot = *agents[i];
        if (slot.index < 0) continue;
        checkArrival(slot);
        writePose(slot, dt);
    }
}

// ---------------------------------------------------------------- NavigationWorld

NavigationWorld::NavigationWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {}
NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }
bool NavigationWorld::rebuild() { return impl_->build(); }
std::optional<NavigationHit> NavigationWorld::nearestPoint(const Vec3& point, float maxDistance) const {
    return impl_->nearestPoint(point, maxDistance);
}
NavigationPath NavigationWorld::findPath(const Vec3& from, const Vec3& to) const { return impl_->findPath(from, to); }
std::size_t NavigationWorld::agentCount() const { return impl_->agents.size(); }

void NavigationWorld::frameStep() { impl_->step(); }
void NavigationWorld::sceneLoaded(Scene&) { impl_->build(); }
// The slots stay registered without a mesh until their agents are removed or the next scene's mesh
// takes them in.
void NavigationWorld::sceneUnloading(Scene&) { impl_->clear(); }

void NavigationWorld::addAgent(NavigationAgent& agent) { impl_->addAgent(agent); }
void NavigationWorld::removeAgent(NavigationAgent& agent) { impl_->removeAgent(agent); }

}  // namespace engine
