#include "Engine/UI/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

ImageLook ImageLook::Of(const Image& image) {
    return {image.type,          image.fillMethod,   image.fillOrigin,
            image.fillClockwise, image.FillAmount(), image.preserveAspect};
}

namespace {
// The filled part of the unit square for a radial fill, as triangles (three points each) in square
// coordinates. The sweep turns about a corner (Radial90: origin 0 bottom-left, 1 top-left, 2 top-right,
// 3 bottom-right), an edge's middle (Radial180: 0 bottom, 1 left, 2 top, 3 right) or the centre (Radial360:
// starting towards 0 bottom, 1 right, 2 top, 3 left), clockwise or not, over the amount's share of its angle.
std::vector<Vector2> RadialFan(FillMethod method, int origin, bool clockwise, float amount) {
    static const Vector2 corners90[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float start90[4] = {90, 0, -90, 180};
    static const Vector2 edges180[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float start180[4] = {180, 90, 0, -90};
    static const float start360[4] = {-90, 0, 90, 180};
    int o = ((origin % 4) + 4) % 4;
    Vector2 c(0.5f, 0.5f);
    float start = start360[o], sweep = 360;
    if (method == FillMethod::Radial90)
        c = corners90[o], start = start90[o], sweep = 90;
    else if (method == FillMethod::Radial180)
        c = edges180[o], start = start180[o], sweep = 180;
    // Clockwise turns towards smaller angles from the start; the other way begins at the far end.
    float lo = clockwise ? start - sweep * amount : start - sweep;
    float hi = clockwise ? start : start - sweep + sweep * amount;

    auto edgePoint = [&](float degrees) {
        Vector2 d(std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad));
        float t = 2.0f;
        if (d.x > 1e-5f) t = std::min(t, (1 - c.x) / d.x);
        if (d.x < -1e-5f) t = std::min(t, -c.x / d.x);
        if (d.y > 1e-5f) t = std::min(t, (1 - c.y) / d.y);
        if (d.y < -1e-5f) t = std::min(t, -c.y / d.y);
        return c + d * t;
    };
    struct Point {
        float angle;
        Vector2 p;
    };
    std::vector<Point> rim{{lo, edgePoint(lo)}};
    for (const Vector2& corner : corners90) {
        Vector2 d = corner - c;
        if (glm::length(d) < 1e-5f) continue;
        float a = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        while (a < lo)
            a += 360;
        while (a >= lo + 360)
            a -= 360;
        if (a > lo + 1e-3f && a < hi - 1e-3f) rim.push_back({a, corner});
    }
    rim.push_back({hi, edgePoint(hi)});
    std::sort(rim.begin() + 1, rim.end() - 1, [](const Point& a, const Point& b) { return a.angle < b.angle; });
    std::vector<Vector2> out;
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        out.insert(out.end(), {c, rim[i].p, rim[i + 1].p});
    return out;
}

// An axis-aligned screen quad and its picture coordinates, as two triangles.
void Quad(std::vector<ImageVertex>& out, float x0, float y0, float x1, float y1, float s0, float t0, float s1,
          float t1) {
    out.insert(out.end(), {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1},
                           {x0, y0, s0, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}});
}
} // namespace

std::vector<ImageVertex> ImageGeometry(const ImageLook& look, const Rect& screen, float canvasScale,
                                       const ImagePicture& picture) {
    std::vector<ImageVertex> out;
    float x0 = screen.x, y0 = screen.y, w = screen.width, h = screen.height;
    const Vector2 pixels = picture.pixels;
    const bool hasPicture = pixels.x > 0 && pixels.y > 0;
    bool fits = look.type == ImageType::Simple || look.type == ImageType::Filled;
    if (look.preserveAspect && fits && hasPicture && w > 0 && h > 0) {
        // Fit the picture's shape inside the rectangle, centred.
        float aspect = pixels.x / pixels.y;
        if (w / h > aspect) {
            x0 += (w - h * aspect) * 0.5f;
            w = h * aspect;
        } else {
            y0 += (h - w / aspect) * 0.5f;
            h = w / aspect;
        }
    }
    // A part of the rectangle in unit coordinates, sampling the same part of the picture.
    auto part = [&](float s0, float t0, float s1, float t1) {
        Quad(out, x0 + s0 * w, y0 + t0 * h, x0 + s1 * w, y0 + t1 * h, s0, t0, s1, t1);
    };

    const Vector4 b = picture.border;
    if (look.type == ImageType::Sliced && hasPicture && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
        // Nine parts: the corners keep their pixel size (times the canvas scale), the edges and the middle
        // stretch. A rectangle smaller than its borders shrinks them alike.
        float left = b.x * canvasScale, bottom = b.y * canvasScale, right = b.z * canvasScale,
              top = b.w * canvasScale;
        if (left + right > w && left + right > 0) {
            float k = w / (left + right);
            left *= k;
            right *= k;
        }
        if (bottom + top > h && bottom + top > 0) {
            float k = h / (bottom + top);
            bottom *= k;
            top *= k;
        }
        const float xs[4] = {x0, x0 + left, x0 + w - right, x0 + w};
        const float ys[4] = {y0, y0 + bottom, y0 + h - top, y0 + h};
        const float ss[4] = {0, b.x / pixels.x, 1 - b.z / pixels.x, 1};
        const float ts[4] = {0, b.y / pixels.y, 1 - b.w / pixels.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                Quad(out, xs[i], ys[j], xs[i + 1], ys[j + 1], ss[i], ts[j], ss[i + 1], ts[j + 1]);
            }
        return out;
    }

    if (look.type == ImageType::Tiled && hasPicture) {
        // The picture repeats at its native size from the bottom-left; the last row and column are cut.
        Vector2 native = picture.nativeSize.x > 0 && picture.nativeSize.y > 0 ? picture.nativeSize : pixels;
        float tw = native.x * canvasScale, th = native.y * canvasScale;
        // Past a few thousand tiles the picture is too small to see repeat: stretch it instead.
        if (tw > 0.5f && th > 0.5f && (w / tw) * (h / th) <= 4096) {
            for (float ty = 0; ty < h - 0.01f; ty += th)
                for (float tx = 0; tx < w - 0.01f; tx += tw) {
                    float cw = std::min(tw, w - tx) / tw, ch = std::min(th, h - ty) / th;
                    Quad(out, x0 + tx, y0 + ty, x0 + tx + tw * cw, y0 + ty + th * ch, 0, 0, cw, ch);
                }
            return out;
        }
    }

    if (look.type == ImageType::Filled) {
        float f = std::clamp(look.fillAmount, 0.0f, 1.0f);
        if (f <= 0) return out;
        switch (look.fillMethod) {
        case FillMethod::Horizontal:
            if (look.fillOrigin == 0)
                part(0, 0, f, 1);
            else
                part(1 - f, 0, 1, 1);
            return out;
        case FillMethod::Vertical:
            if (look.fillOrigin == 0)
                part(0, 0, 1, f);
            else
                part(0, 1 - f, 1, 1);
            return out;
        default:
            if (f >= 1) {
                part(0, 0, 1, 1);
                return out;
            }
            for (Vector2 s : RadialFan(look.fillMethod, look.fillOrigin, look.fillClockwise, f))
                out.push_back({x0 + s.x * w, y0 + s.y * h, s.x, s.y});
            return out;
        }
    }
    part(0, 0, 1, 1);
    return out;
}

} // namespace Engine::UI
