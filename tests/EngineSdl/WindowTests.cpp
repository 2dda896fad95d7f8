// Runs the real executable with its window (off-screen on Mesa, or under Xvfb) and looks at what it drew.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Load(const fs::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<size_t>(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    // Pixel (x, y) with y from the top, as the file stores it.
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    int DistinctColours(int step = 7) const {
        std::vector<unsigned> seen;
        for (int y = 0; y < height; y += step)
            for (int x = 0; x < width; x += step) {
                const unsigned char* p = At(x, y);
                unsigned key = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
                if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
            }
        return static_cast<int>(seen.size());
    }
    // The spread of brightness inside a rectangle (x, y from the top-left): near 0 for a flat square.
    double Spread(int x0, int y0, int w, int h) const {
        double sum = 0, sumSq = 0;
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const unsigned char* p = At(x, y);
                const double v = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                sum += v, sumSq += v * v, ++n;
            }
        const double mean = sum / n;
        return std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    }
    // How many sampled pixels are close to a colour.
    int CountNear(int r, int g, int b, int tolerance = 40, int step = 3) const {
        int n = 0;
        for (int y = 0; y < height; y += step)
            for (int x = 0; x < width; x += step) {
                const unsigned char* p = At(x, y);
                if (std::abs(p[0] - r) < tolerance && std::abs(p[1] - g) < tolerance && std::abs(p[2] - b) < tolerance) ++n;
            }
        return n;
    }
};

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("vennor-window-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

int RunShell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Game() { return std::string(VENNOR_BINARY_DIR) + "/vennor"; }

TEST(Window, OffScreenRenderingDrawsTheSplashScreen) {
    fs::path dir = TempDir("offscreen");
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + Game() +
                      " --frames 3 --screenshot " + (dir / "shot.png").string() + " --data-dir " + (dir / "data").string() +
                      " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(RunShell(cmd), 0) << "see " << (dir / "log.txt");
    Picture shot;
    ASSERT_TRUE(shot.Load(dir / "shot.png"));
    EXPECT_EQ(shot.width, 720);
    EXPECT_EQ(shot.height, 1280);
    EXPECT_GT(shot.DistinctColours(), 3) << "the frame is blank";
    // The boot time is reported once, after the first frame, not after each of the three.
    std::ifstream log(dir / "log.txt");
    std::vector<std::string> reports;
    for (std::string line; std::getline(log, line);)
        if (line.find("First frame drawn") != std::string::npos) reports.push_back(line);
    ASSERT_EQ(reports.size(), 1u) << "see " << (dir / "log.txt");
    EXPECT_TRUE(std::regex_search(reports[0], std::regex("First frame drawn [0-9]+ ms after start$"))) << reports[0];
    fs::remove_all(dir);
}

// A screenshot of the real game off-screen (fixed seed), its log and save folder beside it in dir.
Picture ShootGame(const fs::path& dir, const std::string& name, const std::string& options) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + Game() + " --seed 1 " + options +
                      " --screenshot " + (dir / (name + ".png")).string() + " --data-dir " + (dir / name).string() +
                      " > " + (dir / (name + ".log")).string() + " 2>&1";
    EXPECT_EQ(RunShell(cmd), 0) << "see " << (dir / (name + ".log"));
    Picture p;
    EXPECT_TRUE(p.Load(dir / (name + ".png"))) << name;
    return p;
}

// What a player sees, in three screenshots of the real game (off-screen, fixed seed): the start menu, the
// chase under way, and the result card after the bot won the first level.
TEST(Window, ScreenshotsShowTheStartMenuTheChaseAndTheResultCard) {
    fs::path dir = TempDir("screens");
    auto shoot = [&](const std::string& name, const std::string& options) { return ShootGame(dir, name, options); };
    // The start menu's buttons (#2F5D8A) in the top-right corner.
    Picture start = shoot("start", "--frames 40");
    int startButtons = start.CountNear(0x2F, 0x5D, 0x8A, 12);
    EXPECT_GT(startButtons, 500) << "the start menu's buttons";
    // Under way: the 3D scene is drawn and the start menu has closed.
    Picture chase = shoot("chase", "--autoplay --frames 240");
    EXPECT_GT(chase.DistinctColours(), 20) << "the road, vehicles and interface";
    EXPECT_LT(chase.CountNear(0x2F, 0x5D, 0x8A, 12), startButtons / 4) << "the start menu is gone";
    // The win card's green "Next Level" button (#3C9D5D) once the bot has won level 1.
    Picture result = shoot("result", "--autoplay --levels 1");
    EXPECT_GT(result.CountNear(0x3C, 0x9D, 0x5D, 40), 1000) << "the result card";
    fs::remove_all(dir);
}

// The interface draws its icons, not placeholder squares: inside the gear (start), the pause button and
// the first health heart (chase) the picture varies, where a flat square would not. Rectangles are those
// of the 720x1280 layout, in pixels from the top-left.
TEST(Window, TheScreensDrawTheirIconsNotFlatSquares) {
    fs::path dir = TempDir("icons");
    auto shoot = [&](const std::string& name, const std::string& options) { return ShootGame(dir, name, options); };
    const Picture start = shoot("start", "--frames 40");
    const Picture chase = shoot("chase", "--autoplay --frames 240");
    ASSERT_EQ(start.width, 720);
    ASSERT_EQ(chase.width, 720);
    struct Icon {
        const Picture& shot;
        const char* what;
        int x, y, size;
    };
    for (const Icon& icon : {Icon{start, "the settings gear", 580, 30, 110}, Icon{chase, "the pause button", 580, 30, 110},
                             Icon{chase, "the first health heart", 30, 52, 52}})
        EXPECT_GT(icon.shot.Spread(icon.x + 4, icon.y + 4, icon.size - 8, icon.size - 8), 25.0) << icon.what;
    fs::remove_all(dir);
}

// Starts Xvfb on a free display for the test's lifetime.
class Xvfb {
public:
    Xvfb() {
        if (RunShell("command -v Xvfb > /dev/null") != 0) return;
        for (int display = 90 + (::getpid() % 50); display < 200; ++display) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) || fs::exists("/tmp/.X" + std::to_string(display) + "-lock"))
                continue;
            _pid = fork();
            if (_pid == 0) {
                std::string d = ":" + std::to_string(display);
                execlp("Xvfb", "Xvfb", d.c_str(), "-screen", "0", "800x1400x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 50 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            _display = ":" + std::to_string(display);
            return;
        }
    }
    ~Xvfb() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    const std::string& Display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
};

TEST(Window, RunsUnderXvfbAndSurvivesInputAndFocusChanges) {
    Xvfb x;
    if (x.Display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    fs::path dir = TempDir("xvfb");
    // Real X input while it runs: pointer moves, a held click, and the window losing and regaining focus.
    std::string drive = "(sleep 1; DISPLAY=" + x.Display() + " xdotool mousemove 360 900 mousedown 1 sleep 0.4 mouseup 1; " +
                        "DISPLAY=" + x.Display() + " xdotool search --name Vennor windowminimize 2>/dev/null; sleep 0.3; " +
                        "DISPLAY=" + x.Display() + " xdotool search --name Vennor windowactivate 2>/dev/null) &";
    std::string cmd = drive + " DISPLAY=" + x.Display() + " " + Game() + " --frames 240 --screenshot " + (dir / "shot.png").string() +
                      " --data-dir " + (dir / "data").string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(RunShell(cmd), 0) << "see " << (dir / "log.txt");
    Picture shot;
    ASSERT_TRUE(shot.Load(dir / "shot.png"));
    EXPECT_GT(shot.DistinctColours(), 1);
    fs::remove_all(dir);
}

} // namespace
