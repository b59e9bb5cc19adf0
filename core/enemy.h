#pragma once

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
}  // namespace engine

class HidePlace;
class PlayerController;

// Dorka, the chaser: patrols her way points, sees and hears the player,
// chases, searches, opens doors in her way and catches.
class Enemy : public engine::Component {
public:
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
    int searchState = 0;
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
    int catchPlayerState = 0;
    engine::Vec3 lastSawPoint{0, 0, 0};
    int counter = 0;

    static void describe(engine::TypeBuilder<Enemy>& type);

    void onCreate() override;
    void onFrame() override;
    void onTriggerEnter(engine::Collider& other) override;

    void CallEnemy(const engine::Vec3& pos);
    void SendHidePlace();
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
    engine::Routine WaitPatrolTime(int state);
    engine::Routine WaitOnHidePlace();
};
