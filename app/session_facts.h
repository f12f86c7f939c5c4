// SPDX-License-Identifier: MIT
#pragma once
// The facts of the session that the platform is chosen by, read from the compositor that
// WAYLAND_DISPLAY names and from the X server that DISPLAY names, each over a connection of
// its own, closed again before Qt starts.
#include "platform_choice.h"

namespace morvel::app {

SessionFacts ReadSessionFacts();

}  // namespace morvel::app
