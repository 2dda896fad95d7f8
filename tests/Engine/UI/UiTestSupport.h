#pragma once
// A screen-space canvas built by code, pointer helpers and a component that journals pointer events.
#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/PointerEvents.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace UiTests {

// A runtime on the interface test content with storage in memory.
inline Engine::RuntimeOptions TestOptions() {
    Engine::RuntimeOptions o;
    o.contentDir = VENNOR_TEST_DATA_DIR "/ui";
    o.inMemoryStorage = true;
    o.randomSeed = 1;
    return o;
}

// Journals every pointer event it gets as "<object>.<Event>".
class PointerRecorder : public Engine::Component,
                        public Engine::UI::IPointerEnterHandler,
                        public Engine::UI::IPointerExitHandler,
                        public Engine::UI::IPointerDownHandler,
                        public Engine::UI::IPointerUpHandler,
                        public Engine::UI::IPointerClickHandler,
                        public Engine::UI::IBeginDragHandler,
                        public Engine::UI::IDragHandler,
                        public Engine::UI::IEndDragHandler {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<Engine::UI::PointerEventData> drags; // copies of every begin-drag, drag and end-drag

    void OnPointerEnter(Engine::UI::PointerEventData&) override { Note("Enter"); }
    void OnPointerExit(Engine::UI::PointerEventData&) override { Note("Exit"); }
    void OnPointerDown(Engine::UI::PointerEventData&) override { Note("Down"); }
    void OnPointerUp(Engine::UI::PointerEventData&) override { Note("Up"); }
    void OnPointerClick(Engine::UI::PointerEventData&) override { Note("Tap"); }
    void OnBeginDrag(Engine::UI::PointerEventData& e) override {
        Note("BeginDrag");
        drags.push_back(e);
    }
    void OnDrag(Engine::UI::PointerEventData& e) override {
        Note("Drag");
        drags.push_back(e);
    }
    void OnEndDrag(Engine::UI::PointerEventData& e) override {
        Note("EndDrag");
        drags.push_back(e);
    }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(GetGameObject().Name() + "." + what);
    }
};

// A 720 x 1280 screen with one canvas (scale factor 1 unless told) and helpers to place images on it.
class UiFixture : public ::testing::Test {
protected:
    Engine::Runtime rt{TestOptions()};
    Engine::GameObject* canvasObject = nullptr;
    Engine::UI::Canvas* canvas = nullptr;
    std::vector<std::string> journal;

    void SetUp() override {
        canvasObject = Engine::GameObject::Create("Canvas", nullptr, true);
        canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
    }

    // An image whose rectangle covers [x, x + w] x [y, y + h] of its parent (bottom-left anchored).
    Engine::UI::Image* AddImage(Engine::GameObject& parent, const std::string& name, float x, float y,
                                float w, float h) {
        auto* go = Engine::GameObject::Create(name, parent, true);
        auto* rect = go->GetRectTransform();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->pivot = {0, 0};
        rect->sizeDelta = {w, h};
        rect->SetAnchoredPosition({x, y});
        return go->AddComponent<Engine::UI::Image>();
    }
    PointerRecorder* Record(Engine::GameObject& go) {
        auto* r = go.AddComponent<PointerRecorder>();
        r->journal = &journal;
        return r;
    }

    void Frame() { rt.Frame(1.0f / 60); }
    void MouseTo(Engine::Vector2 p) { rt.GetInput().QueuePointerPosition(p); }
    void MouseButton(bool down) { rt.GetInput().QueueMouseButton(0, down); }
    // One frame per step: move there and press, then each move, then release at the last point.
    void MouseGesture(std::vector<Engine::Vector2> path) {
        MouseTo(path.front());
        MouseButton(true);
        Frame();
        for (size_t i = 1; i < path.size(); ++i) {
            MouseTo(path[i]);
            Frame();
        }
        MouseButton(false);
        Frame();
    }
    void TouchTap(int finger, Engine::Vector2 p) {
        rt.GetInput().QueueTouch(finger, Engine::TouchPhase::Began, p);
        Frame();
        rt.GetInput().QueueTouch(finger, Engine::TouchPhase::Ended, p);
        Frame();
    }
};

} // namespace UiTests
