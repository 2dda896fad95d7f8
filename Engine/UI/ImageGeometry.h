#pragma once
#include "Engine/Core/Transform.h"
#include "Engine/UI/Graphic.h"

#include <vector>

namespace Engine::UI {

// How an image lays out its picture, copied from its fields so the geometry needs no live object.
struct ImageLook {
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;
    static ImageLook Of(const Image& image);
};

// The picture behind an image: its size in the texture (zero when there is none), the sprite's border
// (left, bottom, right, top in texture pixels) and native size (zero: the pixel size).
struct ImagePicture {
    Vector2 pixels{0.0f};
    Vector4 border{0.0f};
    Vector2 nativeSize{0.0f};
};

// A corner of a drawn triangle: screen pixels, and where it samples the picture in unit coordinates
// from the picture's bottom-left (the backend maps them into its texture).
struct ImageVertex {
    float x = 0, y = 0, s = 0, t = 0;
};

// The triangles (three vertices each) that draw an image into a screen rectangle: simple, fitted to the
// picture's shape, nine-sliced (corners keep their size times the canvas scale), tiled at native size,
// or filled (horizontal, vertical, radial about a corner, an edge or the centre).
std::vector<ImageVertex> ImageGeometry(const ImageLook& look, const Rect& screen, float canvasScale,
                                       const ImagePicture& picture);

} // namespace Engine::UI
