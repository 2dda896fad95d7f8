#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Transform.h"

namespace Engine::UI {

// Clips everything below its object to the object's rectangle: what lies outside is neither drawn nor
// hit by the pointer, and a graphic wholly outside leaves the draw list. Masks inside masks clip to the
// overlap of both. A swipe strip's viewport carries one so that the neighbouring pages stay unseen.
class RectMask : public Component {
    ENGINE_OBJECT(RectMask)
public:
    static void DeclareFields(FieldList<RectMask>&) {}
};

// The overlap of two rectangles; zero-sized (at a's corner) when they do not meet.
Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b);

} // namespace Engine::UI
