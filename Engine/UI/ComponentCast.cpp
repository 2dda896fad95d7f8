/*
 * Tells which interface classes a component belongs to, as a set of bits, running the casts once
 * per dynamic type and remembering the result. KindsOf searches a fixed table, then the overflow
 * list, and calls Classify only for a type found in neither. Entries are never removed or moved
 * within the table, and the lookup relies on that.
 */
#include "Engine/UI/ComponentCast.h"

#include "Engine/UI/Canvas.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Selectable.h"

#include <array>
#include <typeinfo>
#include <vector>

namespace Engine::UI::Detail {

namespace {
std::uint32_t Classify(Component* c) {
    std::uint32_t kinds = 0;
    auto is = [&](auto* cast, std::uint32_t kind) {
        if (cast) kinds |= kind;
    };
    // Base classes match too, so an Image carries both KindImage and KindGraphic. A kind without a
    // line here would make As<T> return null for it.
    is(dynamic_cast<Canvas*>(c), KindCanvas);
    is(dynamic_cast<CanvasGroup*>(c), KindCanvasGroup);
    is(dynamic_cast<CanvasScaler*>(c), KindCanvasScaler);
    is(dynamic_cast<ContentSizeFitter*>(c), KindContentSizeFitter);
    is(dynamic_cast<Graphic*>(c), KindGraphic);
    is(dynamic_cast<Image*>(c), KindImage);
    is(dynamic_cast<LayoutElement*>(c), KindLayoutElement);
    is(dynamic_cast<LayoutGroup*>(c), KindLayoutGroup);
    is(dynamic_cast<Selectable*>(c), KindSelectable);
    is(dynamic_cast<Text*>(c), KindText);
    is(dynamic_cast<RectMask*>(c), KindRectMask);
    return kinds;
}

struct Slot {
    const std::type_info* type = nullptr;
    std::uint32_t kinds = 0;
};
// Open addressing over the type's address; a game has far fewer component classes than slots. Should
// it ever fill up, the rest go to a list.
constexpr size_t SlotCount = 1024;
std::array<Slot, SlotCount>& Slots() {
    static std::array<Slot, SlotCount> slots{};
    return slots;
}
std::vector<Slot>& Overflow() {
    static std::vector<Slot> overflow;
    return overflow;
}
} // namespace

std::uint32_t KindsOf(const Component& component) {
    auto* c = const_cast<Component*>(&component);
    const std::type_info* type = &typeid(*c);
    auto& slots = Slots();
    // The shift by 54 keeps the top 10 of 64 bits, giving 0 to 1023, exactly the range of
    // SlotCount.
    size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 54;
    for (size_t probe = 0; probe < 16; ++probe, i = (i + 1) % SlotCount) {
        Slot& s = slots[i];
        if (s.type == type) return s.kinds;
        // An empty slot ends the search: had this type been stored before, it would sit here or
        // earlier.
        if (!s.type) {
            s = {type, Classify(c)};
            return s.kinds;
        }
    }
    for (const Slot& s : Overflow())
        if (s.type == type) return s.kinds;
    Overflow().push_back({type, Classify(c)});
    return Overflow().back().kinds;
}

} // namespace Engine::UI::Detail
