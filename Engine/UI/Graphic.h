#pragma once
#include "Engine/Content/Asset.h"
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Transform.h"
#include "Engine/Tween/Targets.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine::UI {

class Canvas;

// Something drawn in an interface rectangle. raycastTarget graphics take pointer input for their object
// (and, through the handler walk, for its ancestors).
class Graphic : public Component, public Tween::IColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    static void DeclareFields(FieldList<Graphic>& f) {
        f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
    }

    void Awake() override;

    // The object's rectangle; a graphic makes its object an interface object if it was not one.
    RectTransform& Rect() const;
    // The nearest canvas above (or on) the object; null outside any canvas.
    Canvas* GetCanvas() const;
    // The colour to draw with: color times the tint of a control driving it, alpha times the groups above.
    Color EffectiveColor() const;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    Color TweenColor() const override { return color; }
    void SetTweenColor(const Color& c) override { color = c; }

    // Set by a control (button, slider) whose target this graphic is.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }

    // The size this graphic would like for layouts and fitters; the rectangle's size when it has no opinion.
    virtual Vector2 PreferredSize() const;

private:
    Color _tint = Color::White();
};

// A picture for images: a file in the content folder (or a part of it), with its size in pixels.
class Sprite : public Asset {
    ENGINE_OBJECT(Sprite)
public:
    std::string texture;                    // image file, relative to the content folder
    Vector4 rect{0.0f, 0.0f, 0.0f, 0.0f};   // x, y, width, height in the texture; zero size: the whole file
    Vector2 size{0.0f, 0.0f};               // pixel size (the native size of images that show it)
    Vector4 border{0.0f, 0.0f, 0.0f, 0.0f}; // left, bottom, right, top insets for sliced images
    static void DeclareFields(FieldList<Sprite>& f) {
        f("texture", &Sprite::texture)("rect", &Sprite::rect)("size", &Sprite::size)("border",
                                                                                     &Sprite::border);
    }
    void OnLoaded() override;
    std::vector<std::string> Validate() const override;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic, public Tween::IFillTarget {
    ENGINE_OBJECT(Image)
public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;        // which edge or corner the fill starts from (0: left, bottom or bottom-left)
    bool fillClockwise = true; // radial fills
    bool preserveAspect = false;
    static void DeclareFields(FieldList<Image>& f) {
        f.Base<Graphic>()("sprite", &Image::sprite)("type", &Image::type)("fillMethod", &Image::fillMethod)(
            "fillOrigin", &Image::fillOrigin)("fillClockwise", &Image::fillClockwise)(
            "fillAmount", &Image::fillAmount)("preserveAspect", &Image::preserveAspect);
    }

    Sprite* GetSprite() const { return sprite.Get(); }
    void SetSprite(Sprite* s) { sprite = s; }
    // Finds the sprite asset by name; an unknown name logs an error naming it and clears the sprite.
    bool SetSprite(std::string_view spriteName);

    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1. Only Filled images show it.
    void SetFillAmount(float amount);
    void OnFieldsLoaded() override { SetFillAmount(fillAmount); }
    float TweenFill() const override { return fillAmount; }
    void SetTweenFill(float amount) override { SetFillAmount(amount); }

    // Sizes the rectangle to the sprite's pixel size (keeping anchors). Without a sprite: a warning, no
    // change.
    void SetNativeSize();
    Vector2 PreferredSize() const override;

private:
    float fillAmount = 1.0f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A text label. The renderer shapes and draws it; layouts ask it for its preferred size through a measurer
// the renderer may install (a rough estimate from the font size until then).
class Text : public Graphic {
    ENGINE_OBJECT(Text)
public:
    std::string text;
    std::string font; // font file; empty: the default font
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    // A soft drop shadow under the glyphs; fully transparent (the default) draws none.
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2 shadowOffset{0.0f, -3.0f}; // canvas units, down and to the side
    static void DeclareFields(FieldList<Text>& f) {
        f.Base<Graphic>()("text", &Text::text)("font", &Text::font)("fontSize", &Text::fontSize)(
            "alignment", &Text::alignment)("lineSpacing", &Text::lineSpacing)("shadowColor", &Text::shadowColor)(
            "shadowOffset", &Text::shadowOffset);
    }
    bool HasShadow() const { return shadowColor.a > 0.0f; }

    const std::string& GetText() const { return text; }
    // Nothing happens when the text is already this one (labels refreshed every frame stay cheap).
    void SetText(std::string_view value) {
        if (text != value) text.assign(value);
    }
    // An integer (and a suffix such as a unit), formatted without touching the heap.
    void SetNumber(int value, std::string_view suffix = {});

    using Measurer = std::function<Vector2(const Text&)>;
    static void SetMeasurer(Measurer measurer);
    // Counts measurer changes, so a cached layout knows its text sizes are stale.
    static std::uint32_t MeasurerVersion();
    Vector2 PreferredSize() const override;
    // A named font file must exist inside the content folder and be a whole TrueType file.
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::UI

ENGINE_ENUM_NAMES(Engine::UI::ImageType, "Simple", "Sliced", "Tiled", "Filled")
ENGINE_ENUM_NAMES(Engine::UI::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
ENGINE_ENUM_NAMES(Engine::UI::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
