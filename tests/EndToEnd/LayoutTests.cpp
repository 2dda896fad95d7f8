// The shipped screens at common phone and tablet sizes, read from the interface draw list: no two shown
// elements overlap unless one contains the other or the content declares a layer (LayeredOverlay), and
// everything stays inside the screen.
#include "Tollan/Core/GameManager.h"
#include "Tollan/UI/LayeredOverlay.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/Screen.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <limits>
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

// --- the chase's readouts and the vehicles' room on screen

bool Under(const Engine::GameObject& object, std::string_view pathPart) {
    return object.Path().find(pathPart) != std::string::npos;
}

// The readouts a player reads during the chase, by where they sit in the shipped content.
const char* const kReadouts[] = {"/HUD/Speed", "/HUD/Gauge", "Canvas/ChaseUI/Health"};

// Which of the readouts have something visible in the draw list.
std::vector<std::string> VisibleReadouts() {
    std::vector<std::string> seen;
    for (const auto& item : Engine::UI::CollectDrawList()) {
        if (item.color.a <= 0.02f || item.screenRect.width < 1.0f || item.screenRect.height < 1.0f) continue;
        for (const char* readout : kReadouts)
            if (Under(item.graphic->GetGameObject(), readout) &&
                std::find(seen.begin(), seen.end(), readout) == seen.end())
                seen.emplace_back(readout);
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

Engine::Rect Union(const Engine::Rect& a, const Engine::Rect& b) {
    if (a.width <= 0 || a.height <= 0) return b;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    const float dx = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float dy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return dx > 1.0f && dy > 1.0f;
}

// The screen rectangle (pixels, bottom-left origin) the vehicle's meshes cover, from their bounds.
Engine::Rect ScreenRectOf(const Engine::GameObject& vehicle, const Engine::Render::Camera& camera) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (auto* filter : vehicle.GetComponentsInChildren<Engine::Render::MeshFilter>()) {
        const Engine::Render::Mesh& mesh = filter->GetMesh();
        if (mesh.Empty()) continue;
        const Engine::Vector3 lo = mesh.BoundsMin(), hi = mesh.BoundsMax();
        const Engine::Matrix4 toWorld = filter->GetTransform().LocalToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            const Engine::Vector3 local{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
            const Engine::Vector3 p = camera.WorldToScreenPoint(Engine::Vector3(toWorld * Engine::Vector4(local, 1.0f)));
            if (p.z <= camera.nearClipPlane) continue;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    if (x1 < x0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// What a shown element covers: for a label the glyphs (their measured size, placed by the alignment),
// not the whole box it may write in.
Engine::Rect CoveredRect(const Engine::UI::DrawItem& item) {
    const auto* text = dynamic_cast<const Engine::UI::Text*>(item.graphic);
    if (!text || item.rect.width <= 0 || item.rect.height <= 0) return item.screenRect;
    const float scale = item.screenRect.width / item.rect.width;
    const Engine::Vector2 glyphs = text->PreferredSize() * scale;
    const float w = std::min(glyphs.x, item.screenRect.width), h = std::min(glyphs.y, item.screenRect.height);
    const int column = static_cast<int>(text->alignment) % 3, row = static_cast<int>(text->alignment) / 3;
    const float x = item.screenRect.x + (item.screenRect.width - w) * 0.5f * static_cast<float>(column);
    const float y = item.screenRect.y + (item.screenRect.height - h) * (1.0f - 0.5f * static_cast<float>(row));
    return {x, y, w, h};
}

// Every shown element below pathPart as one screen rectangle; empty when nothing of it is shown.
Engine::Rect ShownRect(std::string_view pathPart) {
    Engine::Rect all{};
    for (const auto& item : Engine::UI::CollectDrawList())
        if (item.color.a > 0.02f && Under(item.graphic->GetGameObject(), pathPart))
            all = Union(all, CoveredRect(item));
    return all;
}

// The thief's card and the start prompt keep clear of the police vehicle and of the thief's, on every
// screen they share with the vehicles.
std::vector<std::string> CoveredVehicles(const char* screen) {
    std::vector<std::string> problems;
    auto* camera = Engine::Render::Camera::Main();
    auto* level = Vennor::Core::LevelManager::Instance().CurrentLevel();
    if (!camera || !level || !level->thief || !level->playerController) return {"no camera or no spawned level"};
    const struct {
        const char* name;
        Engine::Rect rect;
    } vehicles[] = {{"the police vehicle", ScreenRectOf(level->playerController->GetGameObject(), *camera)},
                    {"the thief's vehicle", ScreenRectOf(level->thief->GetGameObject(), *camera)}};
    for (const auto& vehicle : vehicles) {
        if (vehicle.rect.width <= 0) {
            problems.push_back(fmt::format("{}: {} is not on the screen", screen, vehicle.name));
            continue;
        }
        for (const char* element : {"Canvas/PolicePanel/Card", "Canvas/ChaseUI/StartPrompt"}) {
            const Engine::Rect shown = ShownRect(element);
            if (shown.width > 0 && Overlap(shown, vehicle.rect))
                problems.push_back(fmt::format("{}: {} ({:.0f},{:.0f} {:.0f}x{:.0f}) covers {} ({:.0f},{:.0f} {:.0f}x{:.0f})",
                                               screen, element, shown.x, shown.y, shown.width, shown.height,
                                               vehicle.name, vehicle.rect.x, vehicle.rect.y, vehicle.rect.width,
                                               vehicle.rect.height));
        }
    }
    return problems;
}

TEST_P(Layout, TheChaseReadoutsShowOnlyWhileChasing) {
    const std::vector<std::string> none, all{"/HUD/Gauge", "/HUD/Speed", "Canvas/ChaseUI/Health"};
    EXPECT_EQ(VisibleReadouts(), none) << "the start screen";
    GameManager::Instance().StartGame();
    Run(1.0f);
    EXPECT_EQ(VisibleReadouts(), all) << "the chase";
    GameManager::Instance().WinGame();
    Run(4.0f);
    EXPECT_EQ(VisibleReadouts(), none) << "the win card";
}

TEST_P(Layout, TheReadoutsLeaveWithTheLoseCardToo) {
    GameManager::Instance().StartGame();
    Run(1.0f);
    GameManager::Instance().Lose();
    Run(4.0f);
    EXPECT_EQ(VisibleReadouts(), std::vector<std::string>{}) << "the lose card";
}

TEST_P(Layout, TheCardAndThePromptKeepClearOfBothVehicles) {
    ASSERT_GT(ShownRect("Canvas/ChaseUI/StartPrompt").width, 0) << "the start prompt is shown";
    ASSERT_GT(ShownRect("Canvas/PolicePanel/Card").width, 0) << "the thief's card is shown";
    for (const auto& problem : CoveredVehicles("start")) ADD_FAILURE() << problem;
    GameManager::Instance().StartGame();
    Run(1.0f);
    for (const auto& problem : CoveredVehicles("chase")) ADD_FAILURE() << problem;
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout, testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

} // namespace
