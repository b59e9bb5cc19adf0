/*
 * Drives the chaser through sight, hearing, chase, search, patrol, hide-place checks and the
 * catch. Each frame runs these steps in a fixed order over shared fields: the sight flags,
 * lastSawPoint (zero meaning no point), wpID (-1 meaning no way point), searchState and
 * catchPlayerState. Timed waits are routines that change the same fields when they end, so
 * whatever cuts them short goes through StopRoutines, which settles what they left open. Movement
 * goes through EnemySetDestination, which ignores requests while the agent is off; that is how a
 * catch or a hide-place wait holds her still.
 */
#include "core/enemy.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "core/door.h"
#include "core/door_siders.h"
#include "core/hide_place.h"
#include "core/house.h"
#include "core/ik_control.h"
#include "core/player_controller.h"
#include "engine/entity.h"
#include "engine/random.h"
#include "engine/world.h"
#include "physics/collider.h"
#include "physics/navigation_agent.h"
#include "physics/navigation_world.h"
#include "physics/physics_world.h"
#include "presentation/animator.h"
#include "presentation/audio_source.h"
#include "presentation/clip_player.h"
#include "presentation/presentation_system.h"

namespace {

// Way-point picks: the ordinary ones draw from 1 to 5, every fifth count
// draws a special destination from 6 on.
constexpr int kFirstOrdinaryWayPoint = 1;
constexpr int kLastOrdinaryWayPoint = 5;
constexpr int kFirstSpecialWayPoint = 6;
constexpr int kSpecialPickEvery = 5;

// The snap values limit how far OnMesh looks for the navigation mesh around a point.
constexpr float kHeardPointSnap = 1.0f;
constexpr float kLastPointSnap = 1.5f;
constexpr float kLastPointArrival = 2.0f;
// The slow turn of the catch ends within this angle; Strike snaps the rest.
constexpr float kCatchTurnDoneDegrees = 4.0f;
constexpr float kDoorRayLength = 1.0f;
constexpr float kSightRayPastTarget = 1.0f;
// Compared with squared lengths, so vectors shorter than about 0.00001 count as zero.
constexpr float kNoneSquared = 1e-10f;

// Keyed by way-point index. A special way point without an entry, such as 9, is visited without an
// announcement.
constexpr std::array<std::pair<int, std::string_view>, 3> kAnnouncements{{
    {6, "Dorka is going to the Laundry!"},
    {7, "Dorka is going to her Room!"},
    {8, "Dorka is going to the Living Room!"},
}};

// Dropping the height keeps characters upright when they are turned along the result.
engine::Vec3 horizontal(engine::Vec3 v) {
    v.y = 0;
    return v;
}

// Guards lookRotation, since a zero vector has no direction to face.
bool degenerate(const engine::Vec3& v) { return glm::dot(v, v) < kNoneSquared; }

// Whether `entity` is `root` or lies below it.
bool within(const engine::Entity* entity, const engine::Entity& root) {
    // Starts at the entity itself and climbs to the top; a null entity gives false.
    for (; entity; entity = entity->parent())
        if (entity == &root) return true;
    return false;
}

}  // namespace

void Enemy::describe(engine::TypeBuilder<Enemy>& type) {
    type.field("player", &Enemy::player).required()
        .field("head", &Enemy::head).required()
        .field("agent", &Enemy::agent)
        .field("magnit", &Enemy::magnit)
        .field("animator", &Enemy::animator)
        .field("doorsLayer", &Enemy::doorsLayer)
        .field("seeDistance", &Enemy::seeDistance)
        .field("enemyFOV", &Enemy::enemyFOV)
        .field("closeDistance", &Enemy::closeDistance)
        .field("lostTime", &Enemy::lostTime)
        .field("patrolTime", &Enemy::patrolTime)
        .field("walkSpeed", &Enemy::walkSpeed)
        .field("seePlayer", &Enemy::seePlayer)
        .field("chasePlayer", &Enemy::chasePlayer)
        .field("searchPlayer", &Enemy::searchPlayer)
        .field("searchState", &Enemy::searchState)
        .field("playerHidePlace", &Enemy::playerHidePlace)
        .field("footSteps", &Enemy::footSteps)
        .field("catchSound", &Enemy::catchSound)
        .field("hitSound", &Enemy::hitSound)
        .field("AS", &Enemy::AS)
        .field("wayPoints", &Enemy::wayPoints)
        .field("wayPointWaitTime", &Enemy::wayPointWaitTime)
        .field("wpID", &Enemy::wpID)
        .field("playerLookSpeed", &Enemy::playerLookSpeed)
        .field("catchDistance", &Enemy::catchDistance)
        .field("catchPlayerState", &Enemy::catchPlayerState)
        .field("lastSawPoint", &Enemy::lastSawPoint)
        .field("counter", &Enemy::counter);
    // Animation events of the walk and strike animations.
    type.method("FootStepPlay", &Enemy::FootStepPlay).method("PlayAnimationSound", &Enemy::PlayAnimationSound);
}

// ------------------------------------------------------------------ engine steps

void Enemy::onCreate() {
    // These lookups and the resets below replace whatever scene data gave for the same fields.
    AS = entity().component<engine::AudioSource>();
    agent = entity().component<engine::NavigationAgent>();
    animator = entity().component<engine::Animator>();
    if (engine::NavigationAgent* a = agent.get()) a->setSpeed(walkSpeed);
    wpID = -1;
    counter = 0;
    lastSawPoint = engine::Vec3(0, 0, 0);
    // Comes last because it reports on the references looked up above and asks the animator for
    // its parameters.
    CheckReferences();
}

// The order matters. Sight runs first, so a catch can start in the frame the player is seen. The
// hide-place check runs last of the steering steps, so its destination wins over the others. A
// heard point wins over a patrol trip because it is set again every frame, while a way point is
// set once when picked.
void Enemy::onFrame() {
    SearchPlayer();
    CatchingPlayer();
    DoorCheck();
    CheckLastPoint();
    PatrolWayPoints();
    CheckHidePlace();
    // magnit keeps its last value while the agent is off, but the animator is given 0 so that she
    // stands still.
    if (AgentEnabled()) magnit = glm::length(agent->velocity());
    if (engine::Animator* anim = animator.get(); anim && hasMagnitude_) anim->setFloat("Magnitude", AgentEnabled() ? magnit : 0.0f);
}

void Enemy::onDisable() {
    // Switching the entity off ends every routine of this component.
    if (!entity().activeInHierarchy() || destroyRequested()) {
        // Both flags describe waits that are now gone. Left set, they would make a later
        // StopRoutines end a lost-time wait that no longer exists or switch the agent on without
        // cause.
        lostTimeWaitPending_ = false;
        agentOffForHidePlace_ = false;
    }
}

void Enemy::onTriggerEnter(engine::Collider& other) {
    if (other.isTrigger() && other.tag() == "Outside") world().log().debug("Ahhhahahahahahaha");
}

// ------------------------------------------------------------------ calls from others

void Enemy::CallEnemy(const engine::Vec3& pos) {
    // What she sees outranks what she hears.
    if (seePlayer) return;
    lastSawPoint = OnMesh(pos, kHeardPointSnap);
    // CheckLastPoint walks to a point only in the Free state, so a call also breaks into a
    // look-around.
    searchState = SearchState::Free;
}

void Enemy::SendHidePlace() {
    // Clearing the point stops CheckLastPoint from steering, which leaves the walk to
    // CheckHidePlace.
    lastSawPoint = engine::Vec3(0, 0, 0);
    playerHidePlace = player ? player->hidePlace : engine::Ref<HidePlace>();
}

void Enemy::RestartEnemyStats() {
    // ChaseEnds drops the chase without setting a new point to search.
    const bool chaseCut = StopRoutines(CutLostTime::ChaseEnds);
    SetIKActive(false);
    // StopRoutines switches the agent back on only after a hide-place wait. A catch turns it off
    // without that flag, so it is switched on here in any case.
    SetAgentEnabled(true);
    catchPlayerState = CatchState::NotCaught;
    // The player she lost is somewhere new after the respawn, and a catch in a
    // hide place leaves her searching there with no point to go to: either way
    // searchPlayer would never clear and she would stand at her spawn point
    // until the player came into view. She patrols from the next frame instead.
    if (chaseCut || searchState == SearchState::SearchingHidePlace) searchPlayer = false;
}

void Enemy::FootStepPlay() {
    const int n = static_cast<int>(footSteps.size());
    if (n < 2) {
        LogOnce(Fault::FewFootSteps, "needs at least 2 footStep clips (clip 0 is never played); footsteps stay silent");
        return;
    }
    // The upper bound is exclusive: 4 clips give 1, 2 or 3.
    const int i = world().random().rangeInt(1, n);
    if (engine::AudioSource* source = AS.get(); source && footSteps[static_cast<std::size_t>(i)])
        source->playOneShot(footSteps[static_cast<std::size_t>(i)]);
}

void Enemy::PlayAnimationSound() {
    PlayAtChaser(hitSound);
    if (PlayerController* p = player.get()) p->CatchPlayer(PlayerController::CatchStep::StrikeSound);
}

// ------------------------------------------------------------------ sight and hearing

bool Enemy::PlayerRaycast() {
    PlayerController* p = player.get();
    const engine::PhysicsWorld* physics = world().system<engine::PhysicsWorld>();
    if (!p || !physics) return false;
    const engine::Vec3 origin = transform().position();
    const engine::Vec3 target = p->transform().position();
    // Hearing and sight ask the same question in one frame: cast once for the same two points.
    const std::uint64_t frame = world().time().frame;
    // The positions are compared as well as the frame, so a move within the frame leads to a new
    // cast.
    if (sightRay_.frame == frame && sightRay_.origin == origin && sightRay_.target == target) return sightRay_.result;
    sightRay_ = {frame, origin, target, castSightRay(*physics, origin, target - origin, *p)};
    return sightRay_.result;
}

// The first hit that is not part of the chaser decides, which relies on raycastAll returning the
// nearest hits first: a wall in front of the player gives false, the player gives true. With
// seeDistance 20 and the player 5 away, the ray is 6 long.
bool Enemy::castSightRay(const engine::PhysicsWorld& physics, const engine::Vec3& origin, const engine::Vec3& toward,
                         const PlayerController& target) const {
    // Nothing beyond the player can change the answer: the ray stops a little
    // past the player's position (which lies in the player's own collider) when
    // that is nearer than seeDistance.
    const float reach = std::min(seeDistance, glm::length(toward) + kSightRayPastTarget);
    // The chaser's own colliders are not in its way, wherever its root sits in them.
    for (const engine::RaycastHit& hit : physics.raycastAll(origin, toward, reach, physics.defaultRayLayers())) {
        if (within(hit.entity, entity())) continue;
        // What the player holds (a key, a dart at the hold point) is part of the player.
        return within(hit.entity, target.entity());
    }
    // Nothing but her own colliders was hit, so the player is out of reach and counts as not seen.
    return false;
}

bool Enemy::PlayerFOV() {
    const engine::Transform* eyes = head.get();
    const PlayerController* p = player.get();
    if (!eyes || !p) return false;
    const float angle = engine::angleBetween(eyes->forward(), p->transform().position() - eyes->position());
    // The two values are the lowest and highest angle from the head's forward direction, both
    // included. With 0 and 60 the player is seen up to 60 to either side, a cone 120 wide.
    return enemyFOV.x <= angle && angle <= enemyFOV.y;
}

void Enemy::SearchPlayer() {
    PlayerController* p = player.get();
    if (!p) return;
    const engine::Vec3 playerPosition = p->transform().position();
    const bool hidden = static_cast<bool>(p->hidePlace);

    if (!seePlayer) {
        const float distance = glm::length(playerPosition - transform().position());
        // Crouching halves the hearing range: a closeDistance of 6 becomes 3.
        const float limit = p->crouch ? closeDistance * 0.5f : closeDistance;
        // Hearing sets a point to walk to but starts no chase. It needs a moving player outside a
        // hide place and an unblocked ray.
        if (distance <= limit && !hidden && p->playerMoving && PlayerRaycast())
            lastSawPoint = OnMesh(playerPosition, kHeardPointSnap);
    }

    if (PlayerRaycast() && PlayerFOV() && !hidden) {
        seePlayer = true;
        chasePlayer = true;
        ResetSearchStates();
        // Runs on every frame of sight and ends the waits of search, patrol and hide place.
        // ChaseGoesOn keeps chasePlayer true even when a lost-time wait is cut.
        StopRoutines(CutLostTime::ChaseGoesOn);
    } else if (seePlayer && !searchPlayer) {
        // This is the frame in which sight is lost. chasePlayer stays true, so she is still
        // steered to the player's real position until the wait ends. searchPlayer holds off the
        // patrol meanwhile.
        seePlayer = false;
        searchPlayer = true;
        startRoutine(WaitLostTime());
    }

    if (seePlayer || chasePlayer) EnemySetDestination(playerPosition);
}

engine::Routine Enemy::WaitLostTime() {
    // Tells StopRoutines that cutting the routines also cuts this wait, whose outcome must then be
    // settled by hand.
    lostTimeWaitPending_ = true;
    co_await engine::waitSeconds(lostTime);
    lostTimeWaitPending_ = false;
    EndLostTime(CutLostTime::SearchWherePlayerIs);
}

// Settles a lost-time wait that ran out or was cut. ChaseGoesOn changes nothing, ChaseEnds stops
// the chase, and SearchWherePlayerIs stops it and sends her to the player's position at this
// moment. searchPlayer stays set in that last case until a later reset, so the search comes before
// any patrol.
void Enemy::EndLostTime(CutLostTime how) {
    if (how == CutLostTime::ChaseGoesOn) return;
    chasePlayer = false;
    if (how != CutLostTime::SearchWherePlayerIs) return;
    if (PlayerController* p = player.get()) lastSawPoint = OnMesh(p->transform().position(), kHeardPointSnap);
}

// Makes her ready for a new way point: with wpID at -1 and searchPlayer false, PatrolWayPoints
// picks one as soon as she does not see the player. lastSawPoint is left as it is.
void Enemy::ResetSearchStates() {
    searchState = SearchState::Free;
    wpID = -1;
    searchPlayer = false;
    SetPatrol(false);
}

// ------------------------------------------------------------------ searching and patrol

void Enemy::CheckLastPoint() {
    // Sight has its own steering, and outside the Free state she is already busy at a spot.
    if (seePlayer || IsNone(lastSawPoint) || searchState != SearchState::Free) return;
    lastSawPoint = OnMesh(lastSawPoint, kLastPointSnap);
    EnemySetDestination(lastSawPoint);
    if (glm::length(transform().position() - lastSawPoint) <= kLastPointArrival) {
        Stop();
        lastSawPoint = engine::Vec3(0, 0, 0);
        searchState = SearchState::LookingAround;
        // Must follow Stop, which clears the Patrol flag by way of EnemySetDestination.
        SetPatrol(true);
        startRoutine(WaitPatrolTime(SearchState::LookingAround));
    }
}

engine::Routine Enemy::WaitPatrolTime(SearchState ending) {
    co_await engine::waitSeconds(patrolTime);
    // A look-around drops a point heard while it lasted. A way-point wait keeps it, so
    // CheckLastPoint can still go there.
    if (ending == SearchState::LookingAround) lastSawPoint = engine::Vec3(0, 0, 0);
    ResetSearchStates();
}

void Enemy::PatrolWayPoints() {
    // searchPlayer keeps the patrol off from the loss of sight until the search is over.
    if (!seePlayer && !searchPlayer && wpID == -1) PickWayPoint();
    if (wpID == -1) return;
    const engine::Transform* target = WayPoint(wpID);
    if (!target) {
        wpID = -1;  // a way point the list does not hold: pick again
        return;
    }
    if (!agent) return;
    if (glm::length(transform().position() - target->position()) <= agent->stoppingDistance()) {
        Stop();
        // Reached on each frame she stands at the way point, so several waits can run at once. The
        // first to end sets wpID to -1, and the next pick stops the rest.
        startRoutine(WaitPatrolTime(SearchState::Free));
    }
}

void Enemy::PickWayPoint() {
    // A lost-time wait still running here lost its hold when a look-around
    // ended inside it; it ends now as it would have.
    StopRoutines(CutLostTime::SearchWherePlayerIs);
    // wpID stays -1, so a chaser without way points does not patrol.
    if (wayPoints.empty()) return;
    // The added 1 makes way point 5 reachable, as the upper bound is exclusive.
    const int i = world().random().rangeInt(kFirstOrdinaryWayPoint, kLastOrdinaryWayPoint + 1);
    const engine::Transform* target = WayPoint(i);
    if (!target) return;  // this pick is skipped; the next frame draws again
    EnemySetDestination(target->position());
    wpID = i;
    counter += 1;
    // The fifth pick brings the counter to 5 and is replaced by a special one, which counts too
    // and makes it 6. The next special pick comes at 10, four picks later. A special pick that is
    // skipped leaves the counter at 5.
    if (counter % kSpecialPickEvery == 0) PickSpecialWayPoint();
}

void Enemy::PickSpecialWayPoint() {
    StopRoutines(CutLostTime::SearchWherePlayerIs);
    const int n = static_cast<int>(wayPoints.size());
    // With 6 way points the last index is 5 and the range is empty; with 9 the draw is 6, 7 or 8.
    if (n <= kFirstSpecialWayPoint) {
        LogOnce(Fault::EmptySpecialRange, "has " + std::to_string(n) + " wayPoints: special picks need way points from " +
                                              std::to_string(kFirstSpecialWayPoint) + " on and are skipped");
        return;
    }
    const int i = world().random().rangeInt(kFirstSpecialWayPoint, n);
    const engine::Transform* target = WayPoint(i);
    if (!target) return;  // the ordinary pick stands
    EnemySetDestination(target->position());
    wpID = i;
    Announce(i);
    counter += 1;
}

void Enemy::Announce(int index) {
    for (const auto& [special, text] : kAnnouncements) {
        if (special != index) continue;
        if (!house::announce(std::string(text)))
            LogOnce(Fault::MissingHouse, "has no house controller to announce its trip");
    }
}

// Gives null both for an index outside the list and for an unset entry, each logged once, so
// callers must test the result.
engine::Transform* Enemy::WayPoint(int index) {
    const int n = static_cast<int>(wayPoints.size());
    if (index < 0 || index >= n) {
        LogOnce(Fault::FewWayPoints, "has " + std::to_string(n) + " wayPoints, needs at least 7; way point " +
                                         std::to_string(index) + " is skipped");
        return nullptr;
    }
    engine::Transform* target = wayPoints[static_cast<std::size_t>(index)].get();
    if (!target) LogOnce(Fault::MissingWayPoint, "way point " + std::to_string(index) + " is not set; it is skipped");
    return target;
}

void Enemy::CheckHidePlace() {
    // In the searching state the wait is already running and must not be started again.
    if (!playerHidePlace || searchState == SearchState::SearchingHidePlace) return;
    PlayerController* p = player.get();
    HidePlace* place = playerHidePlace.get();
    // The hint is dropped once the player has left, moved to another hide place or come into view.
    if (!p || !p->hidePlace || seePlayer || p->hidePlace.get() != place) {
        playerHidePlace = nullptr;
        return;
    }
    engine::Transform* spot = place->enemyPosition.get();
    if (!spot) {
        LogOnce(Fault::MissingEnemyPosition, "the hide place '" + place->entity().name() +
                                                 "' has no enemyPosition; it is not searched");
        playerHidePlace = nullptr;
        return;
    }
    EnemySetDestination(spot->position());
    // Only a walking chaser starts the wait: one already held (by a catch or
    // by a wait in progress) does not start a second one.
    if (AgentEnabled() && glm::length(transform().position() - spot->position()) <= agent->stoppingDistance()) {
        startRoutine(WaitOnHidePlace());
        searchState = SearchState::SearchingHidePlace;
        transform().setRotation(spot->rotation());
        SetAgentEnabled(false);
        // Records why the agent is off, so that StopRoutines can switch it on again if this wait
        // is cut.
        agentOffForHidePlace_ = true;
    }
}

engine::Routine Enemy::WaitOnHidePlace() {
    co_await engine::waitSeconds(wayPointWaitTime);
    // From here the agent is no longer tied to the wait. If a catch follows, the StopRoutines call
    // in CatchInHidePlace then leaves the agent off and she stays in place.
    agentOffForHidePlace_ = false;
    const PlayerController* p = player.get();
    // The player must still be in the same hide place. The catch itself is left to CatchingPlayer,
    // which acts on this state in its frame step.
    if (p && p->hidePlace && p->hidePlace == playerHidePlace)
        catchPlayerState = CatchState::HidePlaceCatchDue;
    else
        HidePlaceWaitFoundNobody();
}

void Enemy::HidePlaceWaitFoundNobody() {
    SetAgentEnabled(true);
    playerHidePlace = nullptr;
    // The chaser goes back to work rather than standing there for the rest of
    // the life: a lost-time wait still running ends in a search of where the
    // player went; otherwise the patrol picks a new way point next frame.
    if (lostTimeWaitPending_)
        searchState = SearchState::Free;
    else
        ResetSearchStates();
}

// Does nothing while the agent is off, so callers need not check for a catch or a wait. Walking
// also ends the Patrol pose.
void Enemy::EnemySetDestination(const engine::Vec3& pos) {
    if (!AgentEnabled()) return;
    SetPatrol(false);
    agent->setDestination(pos);
}

// ------------------------------------------------------------------ the catch

void Enemy::CatchingPlayer() {
    PlayerController* p = player.get();
    if (!p) return;
    // A catch in the open needs sight, a player who can be caught and a distance of at most
    // catchDistance. The state test keeps it from starting twice.
    if (catchPlayerState == CatchState::NotCaught && seePlayer && p->canBeCatchen &&
        glm::length(transform().position() - p->transform().position()) <= catchDistance) {
        PlayAtChaser(catchSound);
        p->CatchPlayer(PlayerController::CatchStep::Reached);
        catchPlayerState = CatchState::Turning;
        SetAgentEnabled(false);
    }
    // Not an alternative to the block above: the turn begins in the same frame as the catch.
    if (catchPlayerState == CatchState::Turning) TurnToPlayer();
    if (catchPlayerState == CatchState::HidePlaceCatchDue) CatchInHidePlace();
}

// Turns the camera to her head and both bodies to each other a little each frame, then strikes
// once the camera is close enough.
void Enemy::TurnToPlayer() {
    PlayerController* p = player.get();
    engine::Transform* camera = p ? p->cameraTransform.get() : nullptr;
    const engine::Transform* eyes = head.get();
    if (!camera || !eyes) {
        LogOnce(Fault::MissingCamera, "has no head or the player has no cameraTransform; it strikes without the turn");
        Strike();
        return;
    }
    const engine::Vec3 v = eyes->position() - camera->position();
    const engine::Quat lookAtHead = engine::lookRotation(v);
    // The limit is a speed times the frame time: 200 degrees per second over 0.02 seconds allows 4
    // degrees.
    const float maxDegrees = playerLookSpeed * static_cast<float>(world().time().delta);
    camera->setRotation(engine::rotateTowards(camera->rotation(), lookAtHead, maxDegrees));
    const engine::Vec3 d = horizontal(p->transform().position() - transform().position());
    if (!degenerate(d)) {
        transform().setRotation(engine::rotateTowards(transform().rotation(), engine::lookRotation(d), maxDegrees));
        p->transform().setRotation(engine::rotateTowards(p->transform().rotation(), engine::lookRotation(-d), maxDegrees));
    }
    // Only the camera's angle is tested; Strike finishes the turn of the bodies.
    if (engine::angleBetween(camera->rotation(), lookAtHead) <= kCatchTurnDoneDegrees) Strike();
}

// Needs a player: it is reached through CatchingPlayer, which returns early without one.
void Enemy::Strike() {
    PlayerController* p = player.get();
    const engine::Vec3 d = horizontal(p->transform().position() - transform().position());
    if (!degenerate(d)) {
        transform().setRotation(engine::lookRotation(d));
        p->transform().setRotation(engine::lookRotation(-d));
    }
    if (engine::Transform* camera = p->cameraTransform.get(); camera && head)
        camera->setRotation(engine::lookRotation(head->position() - camera->position()));
    SetHit(0);
    // CatchingPlayer has no step for this state, so she does nothing more to the player until
    // RestartEnemyStats sets NotCaught.
    catchPlayerState = CatchState::Struck;
    p->CatchPlayer(PlayerController::CatchStep::Struck);
}

void Enemy::CatchInHidePlace() {
    PlayerController* p = player.get();
    HidePlace* place = playerHidePlace.get();
    if (!place || !p->hidePlace || p->hidePlace.get() != place) {
        // The player slipped out between the end of the wait and this step:
        // the same as a wait that finds nobody, with a lost-time wait still
        // running left to end in its search.
        catchPlayerState = CatchState::NotCaught;
        HidePlaceWaitFoundNobody();
        return;
    }
    // Ends the chase, so that a lost-time wait cannot send her searching after the catch.
    StopRoutines(CutLostTime::ChaseEnds);
    if (place->hidePlaceType == HidePlaceType::bed) {
        // Stays on until RestartEnemyStats switches it off.
        SetIKActive(true);
        if (const engine::Transform* spot = place->enemyPosition.get())
            transform().setPositionAndRotation(spot->position(), spot->rotation());
        // Points from the player to her, so the player and the camera both end up facing her.
        const engine::Vec3 d = horizontal(transform().position() - p->transform().position());
        if (!degenerate(d)) {
            const engine::Quat q = engine::lookRotation(d);
            p->transform().setRotation(q);
            if (engine::Transform* camera = p->cameraTransform.get()) camera->setRotation(q);
        }
        SetHit(place->enemyAnimationState);
        p->CatchPlayer(PlayerController::CatchStep::CaughtInBed, place->cameraAnimationName);
        catchPlayerState = CatchState::BedCatchDone;
        return;
    }
    PlayAtChaser(catchSound);
    p->CatchPlayer(PlayerController::CatchStep::Reached);
    // CatchingPlayer has already passed its turning step in this frame, so the turn starts in the
    // next one and then goes on like a catch in the open.
    catchPlayerState = CatchState::Turning;
    SetAgentEnabled(false);
    if (engine::ClipPlayer* clips = place->hidePlaceAnimation.get()) clips->play(place->hidePlaceUnhideAnimationName);
}

// ------------------------------------------------------------------ doors

void Enemy::DoorCheck() {
    const engine::Transform* eyes = head.get();
    const engine::PhysicsWorld* physics = world().system<engine::PhysicsWorld>();
    if (!eyes || !physics) return;
    const auto hit = physics->raycast(eyes->position(), eyes->forward(), kDoorRayLength, doorsLayer);
    if (!hit || !hit->entity) return;
    // The DoorSiders must be on the very entity that was hit; its parents are not searched.
    DoorSiders* side = hit->entity->component<DoorSiders>();
    Door* door = side ? side->genDoor.get() : nullptr;
    // Using an open door would close it in front of her.
    if (!door || door->state != Door::DoorState::Closed) return;
    // Must come before the use, which would otherwise end in a vain try. Separate locks are not
    // touched, so a door with locksCount above 0 still stays shut.
    if (door->locked) door->UnlockDoor();
    side->InteractWithDoor();
}

// ------------------------------------------------------------------ helpers

void Enemy::LogOnce(Fault fault, const std::string& text) {
    const auto bit = static_cast<unsigned>(fault);
    // Each kind of fault takes one bit of the mask, so the Fault values must be distinct single
    // bits.
    if (faultsLogged_ & bit) return;
    faultsLogged_ |= bit;
    world().log().error("'" + Component::describe() + "' " + text);
}

void Enemy::CheckReferences() {
    // The required scene fields are reported by the engine; these are found on its entity.
    const std::pair<const char*, bool> found[] = {
        {"agent (a NavigationAgent on its entity)", static_cast<bool>(agent)},
        {"animator (an Animator on its entity)", static_cast<bool>(animator)},
        {"AS (an AudioSource on its entity)", static_cast<bool>(AS)},
    };
    reportUnsetFields(found);
    if (const engine::Animator* anim = animator.get()) {
        // The four flags let the setters below skip parameters that this animator does not have.
        hasMagnitude_ = anim->hasParameter("Magnitude");
        hasPatrol_ = anim->hasParameter("Patrol");
        hasHitID_ = anim->hasParameter("HitID");
        hasHitPlayer_ = anim->hasParameter("HitPlayer");
        for (const auto& [present, name] : {std::pair{hasMagnitude_, "Magnitude"}, std::pair{hasPatrol_, "Patrol"},
                                            std::pair{hasHitID_, "HitID"}, std::pair{hasHitPlayer_, "HitPlayer"}})
            if (!present)
                world().log().error("'" + Component::describe() + "': its animator has no parameter '" + name + "'; it is not set");
    }
}

// Stops the routines and settles what they were holding: a cut lost-time wait ends as `cut` says,
// and an agent switched off for a hide place comes back on. Returns whether a lost-time wait was
// cut.
bool Enemy::StopRoutines(CutLostTime cut) {
    stopAllRoutines();
    const bool lostTimeCut = lostTimeWaitPending_;
    lostTimeWaitPending_ = false;
    if (lostTimeCut) EndLostTime(cut);
    if (agentOffForHidePlace_) {
        agentOffForHidePlace_ = false;
        SetAgentEnabled(true);
    }
    return lostTimeCut;
}

// Halts her by making her own position the destination.
void Enemy::Stop() { EnemySetDestination(transform().position()); }

engine::Vec3 Enemy::OnMesh(const engine::Vec3& point, float withinDistance) const {
    if (const engine::NavigationWorld* navigation = world().system<engine::NavigationWorld>())
        if (const auto hit = navigation->nearestPoint(point, withinDistance)) return hit->position;
    // With no mesh near enough, or no navigation at all, the point is used as given.
    return point;
}

// The zero vector stands for no point, so a target right at the world's origin would be ignored.
bool Enemy::IsNone(const engine::Vec3& point) { return glm::dot(point, point) < kNoneSquared; }

bool Enemy::AgentEnabled() const {
    const engine::NavigationAgent* a = agent.get();
    return a && a->enabled();
}

void Enemy::SetAgentEnabled(bool enabled) {
    if (engine::NavigationAgent* a = agent.get()) a->setEnabled(enabled);
}

void Enemy::SetPatrol(bool patrol) {
    if (engine::Animator* anim = animator.get(); anim && hasPatrol_) anim->setBool("Patrol", patrol);
}

void Enemy::SetHit(int hitID) {
    engine::Animator* anim = animator.get();
    if (!anim) return;
    // Set before the trigger, so that the number is in place when the strike animation is chosen.
    if (hasHitID_) anim->setInteger("HitID", hitID);
    if (hasHitPlayer_) anim->setTrigger("HitPlayer");
}

void Enemy::SetIKActive(bool active) {
    if (IKControl* ik = entity().component<IKControl>()) ik->ikActive = active;
}

void Enemy::PlayAtChaser(const engine::AudioClipRef& clip) {
    engine::playClipAtPoint(world(), clip, transform().position());
}
