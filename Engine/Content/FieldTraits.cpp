/*
 * Checks the JSON of numbers, float lists and colours and converts it for the field loaders.
 * LoadFloats runs LoadFloat on each element, and the colour loader uses LoadFloats for its list
 * forms. A failed check ends in ctx.Fail, which throws, so the lines after a check may rely on it.
 */
#include "Engine/Content/FieldTraits.h"

#include "Engine/Content/ContentFiles.h"

#include <cstdlib>

namespace Engine::Detail {

const char* JsonTypeName(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a number";
    default: return "an unknown value";
    }
}

std::string QuotedValue(const std::string& text) {
    return Quoted(text);
}

void WrongType(const Json& v, const char* expected, LoadContext& ctx) {
    ctx.Fail(std::string("expected ") + expected + ", found " + JsonTypeName(v));
}

float LoadFloat(const Json& v, LoadContext& ctx) {
    if (!v.is_number()) WrongType(v, "a number", ctx);
    double d = v.get<double>();
    // The test is made on the double, because converting one beyond the float range is undefined.
    // 1e39 is a finite double but fails here.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) ctx.Fail("the number " + v.dump() + " does not fit a 32-bit float");
    return static_cast<float>(d);
}

void LoadFloats(const Json& v, float* out, int count, LoadContext& ctx, const char* what) {
    // The length is settled before anything is written, so out needs room for exactly count
    // floats.
    if (!v.is_array() || static_cast<int>(v.size()) != count)
        ctx.Fail(std::string("expected ") + what + ", found " + (v.is_array() ? "a list of " + std::to_string(v.size()) : JsonTypeName(v)));
    for (int i = 0; i < count; ++i) {
        LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
        out[i] = LoadFloat(v[i], ctx);
    }
}

} // namespace Engine::Detail

namespace Engine {

void FieldTraits<Color>::Load(Color& out, const Json& v, LoadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        auto hex = [&](size_t at) -> float {
            char buf[3] = {s[at], s[at + 1], 0};
            char* end = nullptr;
            long value = std::strtol(buf, &end, 16);
            // strtol must consume both characters: for "1G" it stops after the 1, end is not buf +
            // 2, and the load fails. The pair "80" gives 128 / 255, about 0.502.
            if (end != buf + 2) ctx.Fail(Quoted(s) + " is not a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
            return static_cast<float>(value) / 255.0f;
        };
        if (s.size() != 7 && s.size() != 9) ctx.Fail(Quoted(s) + " is not a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
        if (s[0] != '#') ctx.Fail(Quoted(s) + " is not a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = Color(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f);
        return;
    }
    if (v.is_array() && v.size() == 3) {
        float rgb[3];
        Detail::LoadFloats(v, rgb, 3, ctx, "a colour [r, g, b]");
        out = Color(rgb[0], rgb[1], rgb[2], 1.0f);
        return;
    }
    // Lists of any length but 3 end up here, as do values that are neither string nor list, so
    // LoadFloats reports them against the four-value form.
    float rgba[4];
    Detail::LoadFloats(v, rgba, 4, ctx, "a colour [r, g, b, a] or \"#RRGGBB\"");
    out = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
}

} // namespace Engine
