// The shipped screens at common phone and tablet sizes, read from the interface draw list: no two shown
// elements overlap unless one contains the other or the content declares a layer (LayeredOverlay), and
// everything stays inside the screen.
#include "Tollan/Core/GameManager.h"
#include "Tollan/UI/LayeredOverlay.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"
#include "Vennor/Core/LevelManager.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Tollan::Core::GameManager;
using Tollan::Core::GameState;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Size {
    int width, height;
};
const Size kSizes[] = {{720, 1280}, {1080, 1920}, {1080, 2340}, {1080, 2400}, {1536, 2048}};

// The layer an element belongs to: its nearest ancestor (or itself) drawn over the rest; null for the base.
const Engine::GameObject* LayerOf(const Engine::GameObject& object) {
    for (const Engine::GameObject* o = &object; o; o = o->Parent())
        if (auto* layered = o->GetComponent<Tollan::UI::LayeredOverlay>(); layered && layered->overTheRest) return o;
    return nullptr;
}

bool IsAncestor(const Engine::GameObject& a, const Engine::GameObject& b) {
    for (const Engine::GameObject* o = b.Parent(); o; o = o->Parent())
        if (o == &a) return true;
    return false;
}

// Whether both are parts of one composition that declares its parts overlapping.
bool InOneComposition(const Engine::GameObject& a, const Engine::GameObject& b) {
    for (const Engine::GameObject* o = a.Parent(); o; o = o->Parent())
        if (auto* layered = o->GetComponent<Tollan::UI::LayeredOverlay>(); layered && layered->partsOverlap)
            if (IsAncestor(*o, b)) return true;
    return false;
}

// What is wrong with the shown screen: overlaps and elements outside the screen, one line each.
std::vector<std::string> LayoutProblems() {
    std::vector<const Engine::UI::DrawItem*> shown;
    const auto items = Engine::UI::CollectDrawList();
    for (const auto& item : items)
        if (item.canvas->renderMode == Engine::UI::RenderMode::ScreenSpaceOverlay && item.color.a > 0.02f &&
            item.screenRect.width > 0.5f && item.screenRect.height > 0.5f)
            shown.push_back(&item);
    std::vector<std::string> problems;
    const float w = static_cast<float>(Engine::UI::Screen::Width()), h = static_cast<float>(Engine::UI::Screen::Height());
    // Wholly outside (the other pages of a swipe strip) is not shown; cut by the edge is a fault.
    std::erase_if(shown, [w, h](const Engine::UI::DrawItem* item) {
        const auto& r = item->screenRect;
        return r.x >= w || r.y >= h || r.x + r.width <= 0.0f || r.y + r.height <= 0.0f;
    });
    for (const auto* item : shown) {
        const auto& r = item->screenRect;
        if (r.x < -1.0f || r.y < -1.0f || r.x + r.width > w + 1.0f || r.y + r.height > h + 1.0f)
            problems.push_back(fmt::format("{} leaves the screen", item->graphic->GetGameObject().Path()));
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const auto& a = shown[i]->graphic->GetGameObject();
            const auto& b = shown[j]->graphic->GetGameObject();
            if (&a == &b || IsAncestor(a, b) || IsAncestor(b, a)) continue;
            if (LayerOf(a) != LayerOf(b) || InOneComposition(a, b)) continue;
            const auto& ra = shown[i]->screenRect;
            const auto& rb = shown[j]->screenRect;
            const float dx = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
            const float dy = std::min(ra.y + ra.height, rb.y + rb.height) - std::max(ra.y, rb.y);
            if (dx > 1.0f && dy > 1.0f) problems.push_back(fmt::format("{} overlaps {}", a.Path(), b.Path()));
        }
    return problems;
}

class Layout : public ::testing::TestWithParam<Size> {
protected:
    static void SetUpTestSuite() { Engine::Audio::AudioSystem::Configure({Engine::Audio::BackendChoice::Recorder, {}}); }
    static void TearDownTestSuite() { Engine::Audio::AudioSystem::Configure({}); }
    void SetUp() override {
        rt = std::make_unique<Engine::Runtime>(Engine::RuntimeOptions{.inMemoryStorage = true, .randomSeed = 3});
        Engine::UI::Screen::SetSize(GetParam().width, GetParam().height);
        Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0));
        ASSERT_TRUE(RunUntil([] {
            auto* m = Vennor::Core::LevelManager::TryInstance();
            return m && m->IsStartCutSceneDone() && GameManager::HasInstance();
        }));
        Run(1.5f); // opening animations
    }
    void TearDown() override {
        rt.reset();
        Engine::UI::Screen::SetSize(Engine::UI::Screen::DefaultWidth, Engine::UI::Screen::DefaultHeight);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 20.0f) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !done(); ++i) rt->Frame(kDt);
        return done();
    }
    void Run(float seconds) { RunUntil([] { return false; }, seconds); }
    void Menu(const char* name, bool open) {
        auto& manager = Tollan::UI::MenuSystem::MenuManager::Instance();
        if (open)
            manager.TryOpen(name);
        else
            manager.TryClose(name);
        Run(1.0f);
    }
    void Expect(const char* screen) {
        for (const auto& problem : LayoutProblems()) ADD_FAILURE() << screen << ": " << problem;
    }
    std::unique_ptr<Engine::Runtime> rt;
};

TEST_P(Layout, EveryScreenKeepsItsElementsApartAndOnTheScreen) {
    Expect("start");
    Menu("Shop", true);
    Expect("garage");
    Menu("Shop", false);
    Menu("Levels", true);
    Expect("levels");
    Menu("Levels", false);
    GameManager::Instance().StartGame();
    Run(1.0f);
    Expect("game");
    GameManager::Instance().Pause();
    Run(1.0f);
    Expect("pause");
    GameManager::Instance().UnPause();
    GameManager::Instance().WinGame();
    Run(4.0f);
    Expect("win");
}

TEST_P(Layout, TheLoseScreenKeepsItsElementsApartAndOnTheScreen) {
    GameManager::Instance().StartGame();
    Run(0.5f);
    GameManager::Instance().Lose();
    Run(4.0f);
    Expect("lose");
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout, testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

} // namespace
