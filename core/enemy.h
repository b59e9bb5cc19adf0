#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/type_registry.h"
#include "physics/layer_mask.h"
#include "presentation/audio_clip.h"

namespace engine {
class Animator;
class AudioSource;
class NavigationAgent;
class PhysicsWorld;
}  // namespace engine

class HidePlace;
class PlayerController;

// The chaser's states are unscoped enums of int: the scene data and the house's
// saved progress carry them as these numbers, and a state compares with its
// number directly. Write them qualified (SearchState::Free).

// Dorka, the chaser: patrols her way points, sees and hears the player,
// chases, searches, opens doors in her way and catches.
class Enemy : public engine::Component {
public:
    // Where the search stands.
    enum SearchState : int {
        Free = 0,                // patrolling or going to a seen or heard point
        LookingAround = 1,       // at the last seen point, for patrolTime
        SearchingHidePlace = 2,  // at the hide place the player went into
    };
    // Where the catch stands.
    enum CatchState : int {
        NotCaught = 0,
        Turning = 1,           // turning the player's view to her head
        Struck = 2,            // until the house's respawn
        HidePlaceCatchDue = 3, // acted on by the next frame's catch step
        BedCatchDone = 4,      // until the house's respawn
    };

    engine::Ref<PlayerController> player;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::NavigationAgent> agent;
    float magnit = 0;
    engine::Ref<engine::Animator> animator;
    engine::LayerMask doorsLayer;
    float seeDistance = 0;
    engine::Vec2 enemyFOV{0, 0};
    float closeDistance = 0;
    float lostTime = 0;
    float patrolTime = 0;
    float walkSpeed = 0;
    bool seePlayer = false;
    bool chasePlayer = false;
    bool searchPlayer = false;
    SearchState searchState = SearchState::Free;
    engine::Ref<HidePlace> playerHidePlace;
    std::vector<engine::AudioClipRef> footSteps;
    engine::AudioClipRef catchSound;
    engine::AudioClipRef hitSound;
    engine::Ref<engine::AudioSource> AS;
    std::vector<engine::Ref<engine::Transform>> wayPoints;
    float wayPointWaitTime = 0;
    int wpID = -1;
    float playerLookSpeed = 0;
    float catchDistance = 0;
    CatchState catchPlayerState = CatchState::NotCaught;
    engine::Vec3 lastSawPoint{0, 0, 0};
    int counter = 0;

    static void describe(engine::TypeBuilder<Enemy>& type);

    void onCreate() override;
    void onFrame() override;
    void onDisable() override;
    void onTriggerEnter(engine::Collider& other) override;

    void CallEnemy(const engine::Vec3& pos);
    void SendHidePlace();
    // After the house's respawn: the catch ends, the agent walks again. What
    // she knows is kept, except that a chase whose lost-time wait the restart
    // cuts short, or that led to a catch in a hide place, ends with its
    // search, so she patrols from the next frame.
    void RestartEnemyStats();
    // Animation events of the walk and strike animations.
    void FootStepPlay();
    void PlayAnimationSound();

    void SearchPlayer();
    void CatchingPlayer();
    void DoorCheck();
    void CheckLastPoint();
    void PatrolWayPoints();
    void CheckHidePlace();
    bool PlayerRaycast();
    bool PlayerFOV();
    void ResetSearchStates();
    void EnemySetDestination(const engine::Vec3& pos);

private:
    engine::Routine WaitLostTime();
    // Ends a look-around (which forgets the last seen point) or a way-point wait.
    engine::Routine WaitPatrolTime(SearchState ending);
    engine::Routine WaitOnHidePlace();

    // Faults of the scene data, each written to the log once.
    enum class Fault : unsigned {
        FewWayPoints = 1u << 1,
        MissingWayPoint = 1u << 2,
        EmptySpecialRange = 1u << 3,
        FewFootSteps = 1u << 4,
        MissingEnemyPosition = 1u << 5,
        MissingCamera = 1u << 6,
        MissingHouse = 1u << 7,
    };
    void LogOnce(Fault fault, const std::string& text);
    void CheckReferences();

    // What a stop of every routine makes of a lost-time wait it cuts short.
    enum class CutLostTime {
        ChaseGoesOn,          // she sees the player again: the chase starts afresh
        ChaseEnds,            // a catch or the restart: the chase is over
        SearchWherePlayerIs,  // as the wait's own end: the chase is over, the search starts at the player
    };
    // Stops every running routine. A lost-time wait cut short still ends its
    // chase as `cut` says (otherwise chasePlayer would hold for good and she
    // would home in on a player she cannot see); a pending hide-place wait
    // that held the agent off gives the agent back, so she never stands frozen.
    // Returns whether a lost-time wait was cut.
    bool StopRoutines(CutLostTime cut);
    void EndLostTime(CutLostTime how);
    // Stops the chaser where it stands.
    void Stop();
    // The nearest navigation-mesh point within `within`, or `point` itself.
    engine::Vec3 OnMesh(const engine::Vec3& point, float within) const;
    static bool IsNone(const engine::Vec3& point);
    bool AgentEnabled() const;
    void SetAgentEnabled(bool enabled);
    void SetPatrol(bool patrol);
    void SetHit(int hitID);
    void SetIKActive(bool active);
    void PlayAtChaser(const engine::AudioClipRef& clip);
    // Way point `index`, or none (logged once) when the list does not hold it.
    engine::Transform* WayPoint(int index);
    void PickWayPoint();
    void PickSpecialWayPoint();
    void Announce(int index);
    void TurnToPlayer();
    void Strike();
    void CatchInHidePlace();
    void HidePlaceWaitFoundNobody();

    unsigned faultsLogged_ = 0;
    bool hasMagnitude_ = false, hasPatrol_ = false, hasHitID_ = false, hasHitPlayer_ = false;
    bool lostTimeWaitPending_ = false;
    bool agentOffForHidePlace_ = false;
    struct SightRay {
        std::uint64_t frame = 0;
        engine::Vec3 origin{0, 0, 0};
        engine::Vec3 target{0, 0, 0};
        bool result = false;
    };
    bool castSightRay(const engine::PhysicsWorld& physics, const engine::Vec3& origin, const engine::Vec3& toward,
                      const PlayerController& target) const;
    SightRay sightRay_;
};

template <>
struct engine::EnumNames<Enemy::SearchState> {
    static constexpr std::array<std::pair<std::string_view, Enemy::SearchState>, 3> values{
        {{"Free", Enemy::SearchState::Free},
         {"LookingAround", Enemy::SearchState::LookingAround},
         {"SearchingHidePlace", Enemy::SearchState::SearchingHidePlace}}};
};

template <>
struct engine::EnumNames<Enemy::CatchState> {
    static constexpr std::array<std::pair<std::string_view, Enemy::CatchState>, 5> values{
        {{"NotCaught", Enemy::CatchState::NotCaught},
         {"Turning", Enemy::CatchState::Turning},
         {"Struck", Enemy::CatchState::Struck},
         {"HidePlaceCatchDue", Enemy::CatchState::HidePlaceCatchDue},
         {"BedCatchDone", Enemy::CatchState::BedCatchDone}}};
};
