#pragma once
// The police vehicle is built beside the chase core; until its header is in the tree the calls into it
// are left out and reported at run time.
#if __has_include("Vennor/Player/PlayerController.h")
#include "Vennor/Player/PlayerController.h"
#define VENNOR_HAS_PLAYER_CONTROLLER 1
#else
#define VENNOR_HAS_PLAYER_CONTROLLER 0
#endif
