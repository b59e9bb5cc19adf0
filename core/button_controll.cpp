// Placeholder bodies until this component is written.
#include "core/button_controll.h"

void ButtonControll::describe(engine::TypeBuilder<ButtonControll>& type) {}
void ButtonControll::SetDownState() { }
void ButtonControll::SetUpState() { }
