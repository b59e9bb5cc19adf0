#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/type_registry.h"

class Enemy;

// Calls the chaser to the position of its own entity (a noise).
class EnemyCall : public engine::Component {
public:
    engine::Ref<Enemy> enemy;

    static void describe(engine::TypeBuilder<EnemyCall>& type);

    void onCreate() override;
    void CallEnemy();
};
