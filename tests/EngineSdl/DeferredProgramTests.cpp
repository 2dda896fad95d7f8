// The renderer's world programs wait until after the first frame (a splash draws no world), unless that
// frame draws the world; a program built late is built once, and one that cannot be built is reported once
// by its name while everything else still draws.
#include "LitBall.h"

#include "Engine/Backend/Gl/GlRenderer.h"
#include "Engine/Backend/Gl/GlShaders.h"
#include "Engine/Backend/Sdl/SdlBackend.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Runtime/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

using namespace Engine;

namespace {

class DeferredPrograms : public ::testing::Test {
protected:
    std::optional<Runtime> rt;
    std::unique_ptr<SdlBackend> window;
    std::unique_ptr<Gl::GlRenderer> renderer;

    void SetUp() override {
        rt.emplace(RuntimeOptions{
            .contentDir = VENNOR_TEST_DATA_DIR "/render-sdl", .inMemoryStorage = true, .randomSeed = 1});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<SdlBackend>(*rt, WindowOptions{.width = 64, .height = 64, .vsync = false});
        if (!window->Open()) GTEST_SKIP() << "no off-screen OpenGL: " << window->Error();
        renderer = std::make_unique<Gl::GlRenderer>();
        std::string error;
        ASSERT_TRUE(renderer->Initialise(error)) << error;
        window->SetRenderer(renderer.get());
    }
    void TearDown() override {
        renderer.reset(); // before the window's context goes
        window.reset();
    }

    void AddCameraAndBall() {
        auto* camera = GameObject::Create("Camera");
        camera->SetTag(Render::Camera::MainCameraTag);
        camera->AddComponent<Render::Camera>()->backgroundColor = Color(0, 0, 0, 1);
        EngineSdlTest::AddLitBall({0, 0, 5}, 1.5f);
    }
};

TEST_F(DeferredPrograms, WaitForTheSecondFrameWhenTheFirstDrawsNoWorld) {
    EXPECT_FALSE(renderer->WorldProgramsPrepared())
        << "starting the renderer builds only the interface's program";
    window->Step();
    EXPECT_FALSE(renderer->WorldProgramsPrepared()) << "a first frame without a camera does not build them";
    window->Step();
    EXPECT_TRUE(renderer->WorldProgramsPrepared())
        << "the second frame builds them, before any scene needs them";
}

// The first frame with a camera builds them at once, and its mesh is drawn lit (not left out).
TEST_F(DeferredPrograms, AreReadyAtTheirFirstUse) {
    AddCameraAndBall();
    LogCapture log;
    window->Step();
    EXPECT_TRUE(renderer->WorldProgramsPrepared());
    EXPECT_EQ(renderer->LastFrame().meshes, 1) << "the first frame draws the mesh";
    EXPECT_TRUE(log.Texts(LogSeverity::Error).empty());
}

// Built once: asking again keeps the same program. A program that does not compile is reported once, by
// name, with the driver's reason, and stays unavailable however often it is asked for.
TEST_F(DeferredPrograms, BuildOnceAndReportAFailureOnceByName) {
    Gl::LazyProgram good("interface test", Gl::kQuadVertex, Gl::kQuadFragment);
    EXPECT_FALSE(good.Tried());
    ASSERT_TRUE(good.Ensure());
    const GLuint id = good.Id();
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(good.Ensure());
    EXPECT_EQ(good.Id(), id) << "a second Ensure does not build another program";

    LogCapture log;
    Gl::LazyProgram broken("broken test", Gl::kQuadVertex,
                           "out vec4 outColor;\nvoid main() { outColor = nothing; }\n");
    EXPECT_FALSE(broken.Ensure());
    EXPECT_FALSE(broken.Ensure());
    EXPECT_FALSE(broken.Ready());
    EXPECT_EQ(broken.Id(), 0u);
    const auto errors = log.Texts(LogSeverity::Error);
    ASSERT_EQ(errors.size(), 1u) << "reported once";
    EXPECT_NE(errors[0].find("broken test"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("fragment shader"), std::string::npos) << "the failing stage: " << errors[0];
}

} // namespace
