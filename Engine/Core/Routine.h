#pragma once
#include "Engine/Core/RoutineFrames.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

class AsyncOperation;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Condition, Routine };
    Kind kind = Kind::None;
    double until = 0;                 // ScaledTime: Time::TimeSinceStart; RealTime: real time since start
    std::function<bool()> condition;  // Condition: resume once it returns true
    std::uint64_t child = 0;          // Routine: resume when that routine ended
    std::uint64_t frame = 0;          // the frame in which the routine suspended
};

// A routine across frames: a C++20 coroutine returning Routine. Start it with Component::StartCoroutine.
//   Routine Blink() { co_await WaitForSeconds(1); ... }
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        static void* operator new(std::size_t size) { return Detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            Detail::FreeRoutineFrame(frame, size);
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (_handle) _handle.destroy();
    }
    Handle Release() { return std::exchange(_handle, {}); }
    bool Valid() const { return static_cast<bool>(_handle); }

    // `co_await OtherRoutine();` runs the other routine (owned by the same component) to its end.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle waiting);
    void await_resume() const noexcept {}

private:
    Handle _handle;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace Detail {
struct WaitAwaitable {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
} // namespace Detail

// Waits for the next frame.
Detail::WaitAwaitable NextFrame();
// Waits for seconds of scaled time (frozen while the time scale is 0).
Detail::WaitAwaitable WaitForSeconds(float seconds);
// Waits for seconds of real time (runs at time scale 0).
Detail::WaitAwaitable WaitForSecondsRealtime(float seconds);
// Waits until the condition holds, checked once per frame.
Detail::WaitAwaitable WaitUntil(std::function<bool()> condition);
Detail::WaitAwaitable WaitWhile(std::function<bool()> condition);
// Waits for an asynchronous operation (a scene load) to finish.
Detail::WaitAwaitable WaitFor(std::shared_ptr<AsyncOperation> operation);

} // namespace Engine
