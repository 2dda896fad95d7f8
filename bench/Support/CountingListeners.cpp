/*
 * Tallies the state broadcasts it receives, ignoring both state arguments.
 */
#include "Support/CountingListeners.h"

void CountingStateListener::OnGameStateChanged(Tollan::Core::GameState, Tollan::Core::GameState) {
    ++calls;
}
