/*
 * Keeps what a navigation world needs at run time: one Detour mesh, a query and a crowd over it,
 * and a slot for each registered agent. The slot ties the engine's agent to its index in the crowd
 * and remembers its destination, so that the methods can work from the slot alone. An agent may be
 * registered and yet off the mesh, in which case its index is -1.
 */
#pragma once

#ifndef DORKA_PHYSICS_INTERNAL
#error "physics/internal/ is private to the physics library: include the public physics headers instead"
#endif

// The inside of NavigationWorld. Private to the physics library.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/navigation_surface.h"
#include "physics/navigation_world.h"
#include "physics/internal/navmesh_builder.h"

namespace engine {

namespace detail {

// Detour objects come from Detour's own allocator, so they must go back through its free
// functions; a plain delete would not match the allocation.
struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

struct AgentSlot {
    NavigationAgent* agent = nullptr;
    NavigationWorld* world = nullptr;
    int index = -1;  // in the crowd; -1 while off the mesh
    std::uint64_t signature = 0;
    bool hasDestination = false;
    Vec3 destination{0, 0, 0};
    // Zero is Detour's null reference, so a fresh slot names no polygon.
    dtPolyRef destinationPoly = 0;
    bool arrived = false;
    bool stopped = false;
    bool parametersDirty = false;
    bool reportedOffMesh = false;
};

}  // namespace detail

class NavigationWorld::Impl {
public:
    Impl(World& world, NavigationWorld& owner);
    ~Impl();

    bool build();
    void clear();
    void step();

    void addAgent(NavigationAgent& agent);
    void removeAgent(NavigationAgent& agent);
    void attach(detail::AgentSlot& slot);
    void attachAt(detail::AgentSlot& slot, const Vec3& feet);
    void detach(detail::AgentSlot& slot);
    // Places the agent at the mesh point nearest `feet` (its entity's position less the base offset).
    bool warp(detail::AgentSlot& slot, const Vec3& feet);
    bool setDestination(detail::AgentSlot& slot, const Vec3& target);
    void halt(detail::AgentSlot& slot);
    void setStopped(detail::AgentSlot& slot, bool stopped);
    float remainingDistance(const detail::AgentSlot& slot) const;
    const dtCrowdAgent* crowdAgent(const detail::AgentSlot& slot) const;

    std::optional<NavigationHit> nearestPoint(const Vec3& point, float maxDistance) const;
    bool nearestPoly(const Vec3& point, const float* halfExtents, dtPolyRef& ref, float* nearest) const;
    NavigationPath findPath(const Vec3& from, const Vec3& to) const;

    World& world;
    NavigationWorld& owner;
    NavigationSettings settings;
    // The query and the crowd use the mesh through raw pointers. Members are destroyed in reverse
    // order, so the mesh must stay declared before both.
    detail::NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, detail::QueryDeleter> query;
    std::unique_ptr<dtCrowd, detail::CrowdDeleter> crowd;
    dtQueryFilter filter;
    // Slots are held by pointer so that their addresses survive growth of the vector.
    std::vector<std::unique_ptr<detail::AgentSlot>> agents;  // registration order

private:
    dtCrowdAgentParams parametersOf(const NavigationAgent& agent) const;
    void checkArrival(detail::AgentSlot& slot);
    void writePose(detail::AgentSlot& slot, double dt);
    void requestMove(detail::AgentSlot& slot);
};

}  // namespace engine
