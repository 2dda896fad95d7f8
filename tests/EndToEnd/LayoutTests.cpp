// The shipped screens at common phone and tablet sizes, read from the interface draw list: no two shown
// elements overlap unless one contains the other or the content declares a layer (LayeredOverlay), and
// everything stays inside the screen; every button is a touch target a finger can hit (88 px at 720 px width,
// 16 px apart, scaled by width); the garage and levels strips show one page at a time with dots that follow.
#include "Tollan/Core/GameManager.h"
#include "Tollan/Modules/NotificationSystem/NotificationPopup.h"
#include "Tollan/Modules/ShopSystem/ShopUI.h"
#include "Tollan/UI/LayeredOverlay.h"
#include "Tollan/UI/MenuSystem/Menu.h"
#include "Tollan/UI/MenuSystem/MenuManager.h"
#include "Tollan/UI/PagesLayout/PageIndicator.h"
#include "Vennor/Core/Level.h"
#include "Vennor/Core/LevelManager.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Content/ContentDatabase.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/DrawList.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/Screen.h"
#include "Engine/UI/Selectable.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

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

// The part of a drawn item that can be seen: its rectangle within the masks above it.
Engine::Rect VisibleRect(const Engine::UI::DrawItem& item) {
    return item.clipped ? Engine::UI::Intersect(item.screenRect, item.screenClip) : item.screenRect;
}

// What is wrong with the shown screen: overlaps and elements outside the screen, one line each.
std::vector<std::string> LayoutProblems() {
    std::vector<Engine::UI::DrawItem> items = Engine::UI::CollectDrawList();
    for (auto& item : items)
        item.screenRect = VisibleRect(item);
    std::vector<const Engine::UI::DrawItem*> shown;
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

// A control a finger can reach: drawn, and the topmost thing at its centre is it or a part of it.
struct Target {
    const Engine::GameObject* object;
    Engine::Rect rect; // pixels, the visible part of its graphics
};

bool IsSelfOrBelow(const Engine::GameObject* o, const Engine::GameObject& control) {
    for (; o; o = o->Parent())
        if (o == &control) return true;
    return false;
}

std::vector<Target> TouchTargets() {
    std::vector<Target> targets;
    for (const auto& item : Engine::UI::CollectDrawList()) {
        const Engine::GameObject& o = item.graphic->GetGameObject();
        auto* control = o.GetComponent<Engine::UI::Selectable>();
        if (!control || !control->Enabled() || item.color.a <= 0.02f || !item.canvas->IsScreenSpace())
            continue;
        const Engine::Rect r = VisibleRect(item);
        if (r.width <= 0.5f || r.height <= 0.5f) continue;
        auto known =
            std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == &o; });
        if (known != targets.end()) {
            // Several graphics on one control: it is as large as all of them.
            const float x1 = std::max(known->rect.x + known->rect.width, r.x + r.width);
            const float y1 = std::max(known->rect.y + known->rect.height, r.y + r.height);
            known->rect.x = std::min(known->rect.x, r.x);
            known->rect.y = std::min(known->rect.y, r.y);
            known->rect.width = x1 - known->rect.x;
            known->rect.height = y1 - known->rect.y;
            continue;
        }
        targets.push_back({&o, r});
    }
    // Covered by a screen above (the start screen under the garage) is not a target now.
    std::erase_if(targets, [](const Target& t) {
        return !IsSelfOrBelow(Engine::UI::EventSystem::Current().RaycastTop(t.rect.Center()), *t.object);
    });
    return targets;
}

// Targets too small for a finger, or too close to one another, one line each.
std::vector<std::string> TouchTargetProblems() {
    const float scale = static_cast<float>(Engine::UI::Screen::Width()) / 720.0f;
    const float least = 88.0f * scale, gap = 16.0f * scale;
    std::vector<std::string> problems;
    const auto targets = TouchTargets();
    for (const auto& t : targets)
        if (t.rect.height < least - 0.5f || t.rect.width < least - 0.5f)
            problems.push_back(fmt::format("{} is {:.0f} x {:.0f} px, less than {:.0f} px", t.object->Path(),
                                           t.rect.width, t.rect.height, least));
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const auto &a = targets[i].rect, &b = targets[j].rect;
            if (IsAncestor(*targets[i].object, *targets[j].object) ||
                IsAncestor(*targets[j].object, *targets[i].object))
                continue;
            const float dx = std::max(a.x, b.x) - std::min(a.x + a.width, b.x + b.width);
            const float dy = std::max(a.y, b.y) - std::min(a.y + a.height, b.y + b.height);
            const float apart = std::max(dx, dy); // negative: they overlap
            if (apart < gap - 0.5f)
                problems.push_back(fmt::format("{} and {} are {:.0f} px apart, less than {:.0f} px",
                                               targets[i].object->Path(), targets[j].object->Path(), apart,
                                               gap));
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
    void ExpectTargets(const std::string& screen) {
        EXPECT_FALSE(TouchTargets().empty()) << screen << ": no button a finger can reach";
        for (const auto& problem : TouchTargetProblems())
            ADD_FAILURE() << screen << ": " << problem;
    }
    // A finger (the mouse) pressed at `from`, moved over a few frames to `to`, and lifted.
    void Swipe(Engine::Vector2 from, Engine::Vector2 to) {
        auto& input = rt->GetInput();
        input.QueuePointerPosition(from);
        input.QueueMouseButton(0, true);
        rt->Frame(kDt);
        for (int i = 1; i <= 8; ++i) {
            input.QueuePointerPosition(from + (to - from) * (static_cast<float>(i) / 8.0f));
            rt->Frame(kDt);
        }
        input.QueueMouseButton(0, false);
        rt->Frame(kDt);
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

// Every button of every screen can be hit by a finger: big enough and apart from the next one.
TEST_P(Layout, EveryButtonIsATouchTargetAFingerCanHit) {
    ExpectTargets("start");
    Menu("Settings", true);
    ExpectTargets("settings");
    Menu("Settings", false);
    for (const char* menu : {"Shop", "Levels"}) {
        Menu(menu, true);
        auto* pages = Engine::FindObjectOfType<Tollan::UI::PagesLayout::PageIndicator>();
        ASSERT_NE(pages, nullptr) << menu;
        for (int page = 1; page <= pages->pagesLayoutGroup->PageCount(); ++page) {
            pages->pagesLayoutGroup->SetPage(page, true);
            Run(0.5f);
            ExpectTargets(fmt::format("{} page {}", menu == std::string("Shop") ? "garage" : "levels", page));
        }
        Menu(menu, false);
    }
    GameManager::Instance().StartGame();
    Run(1.0f);
    ExpectTargets("game");
    GameManager::Instance().Pause();
    Run(1.0f);
    ExpectTargets("pause");
    GameManager::Instance().UnPause();
    GameManager::Instance().WinGame();
    Run(4.0f);
    ExpectTargets("win");
}

TEST_P(Layout, TheLoseScreensButtonsAreTouchTargets) {
    GameManager::Instance().StartGame();
    Run(0.5f);
    GameManager::Instance().Lose();
    Run(4.0f);
    ExpectTargets("lose");
}

// The garage shows exactly one page: nothing of the other page is drawn or hit at the strip's edge, and
// the dots under it mark the page shown however it was turned (swipe, arrow buttons).
TEST_P(Layout, TheGarageShowsOnePageAtATimeAndItsDotsFollow) {
    Menu("Shop", true);
    auto* shop = Engine::FindObjectOfType<Tollan::Modules::ShopSystem::ShopUI>();
    ASSERT_NE(shop, nullptr);
    auto* pages = shop->pagesLayoutGroup.Get();
    Tollan::UI::PagesLayout::PageIndicator* dots = nullptr;
    for (auto* d : Engine::FindObjectsOfType<Tollan::UI::PagesLayout::PageIndicator>())
        if (d->pagesLayoutGroup.Get() == pages) dots = d;
    ASSERT_TRUE(pages && dots);
    ASSERT_EQ(pages->PageCount(), 2) << "seven cars, six to a page";

    // Pixels of each page's graphics that can be seen, and the strip's place on the screen.
    auto seen = [](const Engine::GameObject& page, std::vector<std::string>* names = nullptr) {
        float area = 0.0f;
        const float w = static_cast<float>(Engine::UI::Screen::Width()),
                    h = static_cast<float>(Engine::UI::Screen::Height());
        for (const auto& item : Engine::UI::CollectDrawList()) {
            if (item.color.a <= 0.02f || !IsAncestor(page, item.graphic->GetGameObject())) continue;
            const Engine::Rect r = Engine::UI::Intersect(VisibleRect(item), {0.0f, 0.0f, w, h});
            if (r.width < 0.5f || r.height < 0.5f) continue; // under half a pixel: not a pixel of it shows
            area += r.width * r.height;
            if (names) names->push_back(item.graphic->GetGameObject().Path());
        }
        return area;
    };
    auto expectShown = [&](int shown, const char* how) {
        const Engine::GameObject& on = pages->AllPages()[shown - 1]->GetGameObject();
        const Engine::GameObject& off = pages->AllPages()[2 - shown]->GetGameObject();
        std::vector<std::string> leaks;
        EXPECT_GT(seen(on), 0.0f) << how << ": page " << shown << " is shown";
        EXPECT_EQ(seen(off, &leaks), 0.0f)
            << how << ": the other page shows " << fmt::format("{}", fmt::join(leaks, ", "));
        EXPECT_EQ(pages->CurrentPage(), shown) << how;
        ASSERT_EQ(dots->Dots().size(), 2u) << how;
        for (int i = 0; i < 2; ++i) {
            auto* dot = dots->Dots()[i].Get();
            ASSERT_TRUE(dot && dot->GetGameObject().ActiveInHierarchy()) << how << ": dot " << i + 1;
            EXPECT_EQ(dot->GetSprite(), (i + 1 == shown ? dots->currentSprite : dots->otherSprite).Get())
                << how << ": dot " << i + 1 << (i + 1 == shown ? " is filled" : " is a ring");
        }
        // Nothing of the other page takes a tap at the strip's edges.
        const float w = static_cast<float>(Engine::UI::Screen::Width());
        for (float x : {2.0f, w * 0.04f, w * 0.96f, w - 2.0f})
            for (float y : {0.35f, 0.45f, 0.55f}) {
                const Engine::Vector2 at{x, y * static_cast<float>(Engine::UI::Screen::Height())};
                if (auto* hit = Engine::UI::EventSystem::Current().RaycastTop(at)) {
                    EXPECT_FALSE(IsAncestor(off, *hit))
                        << how << ": " << hit->Path() << " takes a tap at x " << x;
                }
            }
    };
    expectShown(1, "at first");

    // The strip's middle on the screen, from its (transparent) image.
    Engine::Rect strip;
    for (const auto& item : Engine::UI::CollectDrawList())
        if (&item.graphic->GetGameObject() == &pages->GetGameObject()) strip = VisibleRect(item);
    ASSERT_GT(strip.width, 0.0f);
    const Engine::Vector2 middle = strip.Center();
    Swipe(middle + Engine::Vector2(strip.width * 0.35f, 0.0f),
          middle - Engine::Vector2(strip.width * 0.35f, 0.0f));
    Run(2.0f); // the glide settles
    expectShown(2, "after a swipe to the left");

    ASSERT_TRUE(dots->previousButton && dots->nextButton);
    EXPECT_FALSE(dots->nextButton->Interactable()) << "no page after the last";
    dots->previousButton->Press();
    Run(2.0f); // the glide settles
    expectShown(1, "after the back arrow");
    EXPECT_FALSE(dots->previousButton->Interactable()) << "no page before the first";
    dots->nextButton->Press();
    Run(2.0f); // the glide settles
    expectShown(2, "after the forward arrow");
}

// "No Money": tapping a car the wallet cannot pay shows a dark card with large text, clear of the title
// and the wallets, for long enough to read it, and then it goes.
TEST_P(Layout, NoMoneyShowsLongEnoughToReadClearOfTheTitle) {
    Menu("Shop", true);
    auto* shop = Engine::FindObjectOfType<Tollan::Modules::ShopSystem::ShopUI>();
    ASSERT_NE(shop, nullptr);
    Tollan::Modules::ShopSystem::ShopItemSlot* dearest = nullptr;
    for (auto& slot : shop->Slots())
        if (slot && slot->GetItem() && slot->GetItem()->Cost() >= 500) dearest = slot.Get();
    ASSERT_NE(dearest, nullptr);
    dearest->button->Press();
    auto* popup = Engine::FindObjectOfType<Tollan::Modules::NotificationSystem::NotificationPopup>();
    ASSERT_NE(popup, nullptr);
    auto rectOf = [](const Engine::GameObject& o) {
        for (const auto& item : Engine::UI::CollectDrawList())
            if (&item.graphic->GetGameObject() == &o && item.color.a > 0.5f) return VisibleRect(item);
        return Engine::Rect{};
    };
    const Engine::GameObject& menu = shop->GetGameObject();
    const Engine::GameObject* title = menu.Child("Title") ? menu.Child("Title")->Child("Label") : nullptr;
    const Engine::GameObject* wallets =
        menu.Child("Wallets") ? menu.Child("Wallets")->Child("Money") : nullptr;
    ASSERT_TRUE(title && wallets);
    float elapsed = 0.0f;
    for (float at : {0.5f, 1.0f, 1.6f}) {
        Run(at - elapsed);
        elapsed = at;
        const Engine::Rect card = rectOf(popup->GetGameObject());
        ASSERT_GT(card.width, 0.0f) << "\"No Money\" is shown " << at << " s after the tap";
        for (const Engine::GameObject* clear : {title, wallets}) {
            const Engine::Rect r = rectOf(*clear);
            EXPECT_TRUE(Engine::UI::Intersect(card, r).width <= 0.0f) << "the card covers " << clear->Path();
        }
        EXPECT_EQ(popup->text->GetText(), "No Money");
        EXPECT_EQ(popup->GetGameObject().GetComponent<Engine::UI::Image>()->GetSprite(),
                  Engine::ContentDatabase::Get().FindAsset<Engine::UI::Sprite>("UiPanel"));
    }
    const Engine::Rect label = rectOf(popup->text->GetGameObject());
    const float scale = static_cast<float>(Engine::UI::Screen::Width()) / 720.0f;
    EXPECT_GE(label.height, 40.0f * scale) << "readable text";
    Run(4.0f);
    EXPECT_EQ(rectOf(popup->GetGameObject()).width, 0.0f) << "gone after a while";
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout, testing::ValuesIn(kSizes), [](const auto& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
});

} // namespace
