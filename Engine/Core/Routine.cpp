/*
 * Builds the awaitables that routines co_await. Each factory fills a RoutineWait, which moves into
 * the coroutine's promise on suspension; the scheduler reads it there to decide when to resume.
 */
#include "Engine/Core/Routine.h"

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/RoutineScheduler.h"
#include "Engine/Core/Time.h"

namespace Engine {

namespace Detail {
void WaitAwaitable::await_suspend(Routine::Handle h) {
    wait.frame = Time::FrameCount();
    h.promise().wait = std::move(wait);
}
} // namespace Detail

Detail::WaitAwaitable NextFrame() {
    Detail::WaitAwaitable a;
    a.wait.kind = RoutineWait::Kind::NextFrame;
    return a;
}

Detail::WaitAwaitable WaitForSeconds(float seconds) {
    Detail::WaitAwaitable a;
    a.wait.kind = RoutineWait::Kind::ScaledTime;
    // The deadline is fixed at the call: at time 10, WaitForSeconds(2) is due at the first tick
    // from 12 on.
    a.wait.until = Time::TimeSinceStart() + seconds;
    return a;
}

Detail::WaitAwaitable WaitForSecondsRealtime(float seconds) {
    Detail::WaitAwaitable a;
    a.wait.kind = RoutineWait::Kind::RealTime;
    a.wait.until = Time::RealtimeSinceStartup() + seconds;
    return a;
}

Detail::WaitAwaitable WaitUntil(std::function<bool()> condition) {
    Detail::WaitAwaitable a;
    a.wait.kind = RoutineWait::Kind::Condition;
    a.wait.condition = std::move(condition);
    return a;
}

Detail::WaitAwaitable WaitWhile(std::function<bool()> condition) {
    return WaitUntil([c = std::move(condition)] { return !c(); });
}

Detail::WaitAwaitable WaitFor(std::shared_ptr<AsyncOperation> operation) {
    // The lambda shares ownership, so the operation lives as long as the wait; a null one counts
    // as finished.
    return WaitUntil([op = std::move(operation)] { return !op || op->IsDone(); });
}

} // namespace Engine
