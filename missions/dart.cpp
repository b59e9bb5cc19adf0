/*
 * Describes the dart entirely through describeThrowable, adding no entries of its own.
 */
#include "missions/dart.h"

void Dart::describe(engine::TypeBuilder<Dart>& type) { describeThrowable(type); }
