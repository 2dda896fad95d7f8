#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine::Tween {

// A tween's completion callback, held in place: a callable of up to InlineSize bytes (a lambda holding a
// few references, or a std::function) is stored without a heap allocation, so a tween started with a
// callback in the middle of a chase allocates nothing. Larger callables live on the heap. Move-only.
class Callback {
public:
    static constexpr std::size_t InlineSize = 48;

    Callback() = default;
    Callback(std::nullptr_t) {}
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_v<std::decay_t<F>&>)
    Callback(F&& f) {
        using T = std::decay_t<F>;
        if constexpr (std::is_constructible_v<bool, const T&>)
            if (!static_cast<bool>(f)) return; // an empty std::function or a null function pointer
        if constexpr (FitsInline<T>) {
            ::new (static_cast<void*>(_buffer)) T(std::forward<F>(f));
            _ops = &InlineOps<T>;
        } else {
            ::new (static_cast<void*>(_buffer)) T*(new T(std::forward<F>(f)));
            _ops = &HeapOps<T>;
        }
    }
    Callback(Callback&& other) noexcept { MoveFrom(other); }
    Callback& operator=(Callback&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    Callback(const Callback&) = delete;
    Callback& operator=(const Callback&) = delete;
    ~Callback() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    void operator()() { _ops->call(_buffer); }

private:
    struct Ops {
        void (*call)(void* buffer);
        void (*move)(void* from, void* to) noexcept; // constructs in `to`, destroys in `from`
        void (*destroy)(void* buffer) noexcept;
    };

    template <typename T>
    static constexpr bool FitsInline = sizeof(T) <= InlineSize && alignof(T) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_move_constructible_v<T>;

    template <typename T>
    static constexpr Ops InlineOps{
        [](void* b) { (*std::launder(static_cast<T*>(b)))(); },
        [](void* from, void* to) noexcept {
            T* f = std::launder(static_cast<T*>(from));
            ::new (to) T(std::move(*f));
            f->~T();
        },
        [](void* b) noexcept { std::launder(static_cast<T*>(b))->~T(); }};
    template <typename T>
    static constexpr Ops HeapOps{[](void* b) { (**static_cast<T**>(b))(); },
                                 [](void* from, void* to) noexcept { ::new (to) T*(*static_cast<T**>(from)); },
                                 [](void* b) noexcept { delete *static_cast<T**>(b); }};

    void MoveFrom(Callback& other) noexcept {
        if (!other._ops) return;
        other._ops->move(other._buffer, _buffer);
        _ops = std::exchange(other._ops, nullptr);
    }
    void Reset() noexcept {
        if (_ops) std::exchange(_ops, nullptr)->destroy(_buffer);
    }

    const Ops* _ops = nullptr;
    alignas(std::max_align_t) unsigned char _buffer[InlineSize];
};

} // namespace Engine::Tween
