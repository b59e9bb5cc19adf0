/*
 * Describes the ball through the shared describeThrowable alone, adding no fields of its own.
 */
#include "missions/small_ball.h"

void SmallBall::describe(engine::TypeBuilder<SmallBall>& type) { describeThrowable(type); }
