#pragma once
// Small interfaces through which tweens drive values owned by other layers: the interface layer's images,
// labels and alpha groups, the render layer's materials and renderers. Implementers are usually engine
// objects (components, assets), so a tween stops by itself once its target is destroyed.
#include "Engine/Core/Math.h"

namespace Engine::Tween {

// A colour a tween can drive: an image's or label's colour, a material's colour property.
class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color TweenColor() const = 0;
    virtual void SetTweenColor(const Color& color) = 0;
};

// An opacity in 0..1: an alpha group's alpha.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float TweenAlpha() const = 0;
    virtual void SetTweenAlpha(float alpha) = 0;
};

// A fill amount in 0..1: a filled image.
class IFillTarget {
public:
    virtual ~IFillTarget() = default;
    virtual float TweenFill() const = 0;
    virtual void SetTweenFill(float amount) = 0;
};

} // namespace Engine::Tween
