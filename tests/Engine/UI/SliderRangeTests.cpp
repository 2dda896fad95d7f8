// A slider whose range is reversed (minValue above maxValue) keeps its value inside the range, and setting
// the value it already has changes nothing, so a scene dumped and loaded again shows the same slider.
#include "UiTestSupport.h"

#include "Engine/UI/Selectable.h"

namespace UiTests {
namespace {

using namespace Engine::UI;

TEST_F(UiFixture, SliderWithAReversedRangeKeepsItsValue) {
    auto* slider = AddImage(*canvasObject, "Slider", 0, 0, 200, 20)->GetGameObject().AddComponent<Slider>();
    slider->SetMaxValue(1);
    slider->SetMinValue(5); // from 5 down to 1
    for (float asked : {0.0f, 1.0f, 3.0f, 5.0f, 9.0f}) {
        slider->SetValue(asked);
        float kept = slider->Value();
        EXPECT_GE(kept, 1.0f) << asked;
        EXPECT_LE(kept, 5.0f) << asked;
        float normalised = slider->NormalizedValue();
        slider->SetValue(kept); // as when the dumped scene is loaded again
        EXPECT_EQ(slider->Value(), kept) << asked;
        EXPECT_EQ(slider->NormalizedValue(), normalised) << asked;
    }
}

} // namespace
} // namespace UiTests
