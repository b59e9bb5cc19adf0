// Placeholder bodies until this component is written.
#include "core/ik_control.h"

void IKControl::describe(engine::TypeBuilder<IKControl>& type) {}
void IKControl::onFirstFrame() { }
void IKControl::onLookAtPass(engine::Animator& pass) { }
