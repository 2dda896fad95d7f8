#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/CameraFade.h"
#include "Engine/Tween/Targets.h"

#include <string>
#include <string_view>

namespace Engine::Render {

// A label placed in the world (a health count over a vehicle, a gate's "ON"/"OFF"). A label the camera is
// about to pass through would fill the screen, so every label fades out as the camera reaches it: by
// default between 7 and 4 units away (see CameraFade.h).
class WorldText : public Component, public Tween::IColorTarget {
    ENGINE_OBJECT(WorldText)
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 1.0f; // height of a line in world units
    std::string font;      // empty: the default font
    CameraFadeRange cameraFade{4.0f, 7.0f};

    static void DeclareFields(FieldList<WorldText>& f) {
        f("text", &WorldText::text)("color", &WorldText::color)("fontSize", &WorldText::fontSize)(
            "font", &WorldText::font)("cameraFade", &WorldText::cameraFade);
    }

    const std::string& Text() const { return text; }
    // Nothing happens when the text is already this one.
    void SetText(std::string_view value) {
        if (text != value) text.assign(value);
    }
    Color GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }

    Color TweenColor() const override { return color; }
    void SetTweenColor(const Color& value) override { color = value; }

    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

// A flat picture in the world, tinted by a colour.
class SpriteRenderer : public Component, public Tween::IColorTarget {
    ENGINE_OBJECT(SpriteRenderer)
public:
    std::string sprite; // image name in the content's images
    Color color = Color::White();
    Vector2 size{1.0f, 1.0f}; // world units
    bool flipX = false, flipY = false;

    static void DeclareFields(FieldList<SpriteRenderer>& f) {
        f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("size", &SpriteRenderer::size)(
            "flipX", &SpriteRenderer::flipX)("flipY", &SpriteRenderer::flipY);
    }

    Color GetColor() const { return color; }
    void SetColor(const Color& value) { color = value; }
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string name) { sprite = std::move(name); }

    Color TweenColor() const override { return color; }
    void SetTweenColor(const Color& value) override { color = value; }

    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::Render
