/*
 * Gives graphics their rectangle, colour and preferred size, and checks the assets behind them. A
 * sprite's size, taken from its cut when none is set, is what an Image reports as preferred and
 * takes as native size. A Text asks one measurer shared by all texts, or estimates from its
 * characters while none is set. Both checks return messages, and an empty list means nothing was
 * found.
 */
#include "Engine/UI/Graphic.h"
#include "Engine/Content/RegisterType.h"

#include "Engine/Content/ContentDatabase.h"
#include "Engine/Content/ContentFiles.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/AssetFiles.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/ComponentCast.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ENGINE_REGISTER_ASSET(Sprite)
ENGINE_REGISTER_COMPONENT(Image)
ENGINE_REGISTER_COMPONENT(Text)

void Graphic::Awake() {
    GetGameObject().EnsureRectTransform();
}

RectTransform& Graphic::Rect() const {
    return GetGameObject().EnsureRectTransform();
}

Canvas* Graphic::GetCanvas() const {
    // A disabled canvas does not end the climb; the search goes on from the parent.
    for (GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (auto* c = Detail::Find<Canvas>(*o); c && c->Enabled()) return c;
    return nullptr;
}

Color Graphic::EffectiveColor() const {
    // Alphas multiply: colour 0.8, tint 0.5 and groups 0.5 give 0.2. The groups affect alpha only,
    // never red, green or blue.
    GroupState groups = EffectiveGroupState(GetGameObject());
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a * groups.alpha};
}

Vector2 Graphic::PreferredSize() const {
    return Rect().Size();
}

// With no size and rect {0, 0, 64, 32}, size becomes {64, 32}. A size above 0 on even one axis is
// left alone.
void Sprite::OnLoaded() {
    // A sprite cut from a texture is as large as its cut unless told otherwise.
    if (size.x <= 0 && size.y <= 0 && rect.z > 0 && rect.w > 0) size = {rect.z, rect.w};
}

std::vector<std::string> Sprite::Validate() const {
    std::vector<std::string> errors;
    if (texture.empty()) {
        errors.push_back("texture is empty: name the image file of the sprite");
    }
    // A cut with width and height will do in place of a size, since OnLoaded derives one from the
    // other.
    if (!(size.x > 0 && size.y > 0) && !(rect.z > 0 && rect.w > 0))
        errors.push_back("size must be above 0 on both axes (the sprite's pixel size)");
    if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0)
        errors.push_back("border insets must not be negative");
    // The file itself is checked against an open content folder, by the rule the renderer reads it by;
    // without a folder only the values are.
    if (auto* content = ContentDatabase::Current(); content && !texture.empty())
        if (auto problem = ImageFileProblem(content->ContentDirectory(), texture)) errors.push_back("texture: " + *problem);
    return errors;
}

std::vector<std::string> Text::Validate() const {
    auto* content = ContentDatabase::Current();
    // An empty font name is accepted, and without an open content database there is no folder to
    // check against.
    if (font.empty() || !content) return {};
    std::string problem = FontFileProblem(content->ContentDirectory(), font);
    if (problem.empty()) return {};
    return {"font: " + problem};
}

bool Image::SetSprite(std::string_view spriteName) {
    Sprite* found = ContentDatabase::Get().FindAsset<Sprite>(spriteName);
    if (!found)
        Log::Error("Image \"{}\": there is no sprite asset named \"{}\"", GetGameObject().Name(), spriteName);
    // An unknown name clears the current sprite as well, so the old picture does not stay behind a
    // failed call.
    sprite = found;
    return found != nullptr;
}

void Image::SetFillAmount(float amount) {
    // NaN is caught first because it fails every comparison, so a clamp cannot be relied on to
    // bring it into 0 to 1.
    fillAmount = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    Sprite* s = sprite.Get();
    if (!s) {
        Log::Warning("Image \"{}\" has no sprite, so it has no native size", GetGameObject().Name());
        return;
    }
    Rect().SetSizeWithCurrentAnchors(true, s->size.x);
    Rect().SetSizeWithCurrentAnchors(false, s->size.y);
}

Vector2 Image::PreferredSize() const {
    if (Sprite* s = sprite.Get()) return s->size;
    return Graphic::PreferredSize();
}

namespace {
// A static inside a function is built on first use, so a measurer can be set even during static
// initialisation.
Text::Measurer& CurrentMeasurer() {
    static Text::Measurer measurer;
    return measurer;
}
std::uint32_t& MeasurerCount() {
    static std::uint32_t count = 0;
    return count;
}
} // namespace

void Text::SetNumber(int value, std::string_view suffix) {
    char buffer[64];
    auto end = fmt::format_to_n(buffer, sizeof buffer, "{}{}", value, suffix);
    // The size reported is the untruncated length, so it is capped: 71 characters of output yield
    // a view of the first 64.
    SetText(std::string_view(buffer, std::min(end.size, sizeof buffer)));
}

void Text::SetMeasurer(Measurer measurer) {
    CurrentMeasurer() = std::move(measurer);
    // The count rises on every call, even for an equal measurer, so a caller that keeps measured
    // sizes can compare versions and measure again.
    ++MeasurerCount();
}

std::uint32_t Text::MeasurerVersion() {
    return MeasurerCount();
}

Vector2 Text::PreferredSize() const {
    if (auto& m = CurrentMeasurer()) return m(*this);
    // Without glyph metrics: an average glyph is about half the font size wide, a line 1.2 sizes high.
    size_t longest = 0, current = 0;
    int lines = text.empty() ? 0 : 1;
    for (char ch : text) {
        if (ch == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // Count code points, not bytes, so accented labels are not measured twice as wide.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) longest = std::max(longest, ++current);
    }
    // "é\nab" at font size 20 and line spacing 1 has a longest line of 2 and 2 lines, giving {20,
    // 48}. A trailing newline counts as one more line, and empty text has no height.
    return {static_cast<float>(longest) * fontSize * 0.5f, lines * fontSize * 1.2f * lineSpacing};
}

} // namespace Engine::UI
