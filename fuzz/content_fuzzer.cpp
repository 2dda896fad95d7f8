// Content loader fuzzer. Every input is one scene file. Loading may reject it with a ContentError, and
// nothing else: any other exception, crash or sanitizer report is a finding. Accepted input must round
// trip: parse -> dump -> parse -> dump gives the same text, and a loaded scene dumped and loaded again
// dumps the same objects.
#include "Engine/Content/ContentError.h"
#include "Engine/Content/SceneFile.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Scene.h"
#include "Engine/Runtime/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Never destroyed: it must outlive every static the engine keeps, and the process ends right after.
Engine::Runtime* g_runtime = nullptr;

[[noreturn]] void Finding(const char* what, const std::string& a, const std::string& b) {
    // Show where the two texts part, not their common start.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    size_t from = at > 200 ? at - 200 : 0;
    std::fprintf(stderr, "round trip is not stable: %s (at byte %zu)\nfirst:  %.400s\nsecond: %.400s\n", what,
                 at, a.c_str() + std::min(from, a.size()), b.c_str() + std::min(from, b.size()));
    std::abort();
}

// Scene dumps hold 32-bit floats, and rotations go through quaternions and back to Euler degrees, so the
// second dump may differ in the last digits; anything more is a finding.
bool Close(const Engine::Json& a, const Engine::Json& b);

// Euler triples name the same rotation in more than one way (360 and 0 degrees, for one); the rotations
// themselves must agree.
bool SameRotation(const Engine::Json& a, const Engine::Json& b) {
    auto euler = [](const Engine::Json& j) {
        return Engine::Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    };
    Engine::Quaternion qa = Engine::EulerToQuaternion(euler(a)), qb = Engine::EulerToQuaternion(euler(b));
    return std::fabs(std::fabs(glm::dot(qa, qb)) - 1.0f) <= 1e-4f;
}

bool IsEulerTriple(const Engine::Json& j) {
    return j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number();
}

bool Close(const Engine::Json& a, const Engine::Json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x));
    }
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) return false;
            const Engine::Json& other = b.at(it.key());
            if (it.key() == "rotation" && IsEulerTriple(it.value()) && IsEulerTriple(other)) {
                if (!SameRotation(it.value(), other)) return false;
            } else if (!Close(it.value(), other)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Close(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// The path of the first value that Close() does not accept, with both values.
std::string FirstDifference(const Engine::Json& a, const Engine::Json& b, const std::string& path) {
    if (Close(a, b)) return "";
    if (a.type() == b.type() && a.size() == b.size() && a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) continue;
            if (it.key() == "rotation" && IsEulerTriple(it.value()) && IsEulerTriple(b.at(it.key())) &&
                SameRotation(it.value(), b.at(it.key())))
                continue;
            if (auto d = FirstDifference(it.value(), b.at(it.key()), path + "." + it.key()); !d.empty())
                return d;
        }
    } else if (a.type() == b.type() && a.size() == b.size() && a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (auto d = FirstDifference(a[i], b[i], path + "[" + std::to_string(i) + "]"); !d.empty())
                return d;
    }
    return path + ": " + a.dump().substr(0, 300) + " then " + b.dump().substr(0, 300);
}

Engine::Json DumpScene(Engine::Scene& scene) {
    Engine::Json objects = Engine::Json::array();
    for (Engine::GameObject* root : scene.GetRootGameObjects())
        objects.push_back(Engine::DumpObject(*root));
    return Engine::Json{{"objects", objects}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsoleEnabled(false);
    // The shipped content, so that every registered type and asset name a scene can refer to is known.
    g_runtime = new Engine::Runtime(
        Engine::RuntimeOptions{.contentDir = FUZZ_CONTENT_DIR, .inMemoryStorage = true, .randomSeed = 1});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The JSON layer alone.
    Engine::Json first;
    try {
        first = Engine::ParseContentText(text, "fuzz.json");
    } catch (const Engine::ContentError&) {
        return 0;
    }
    std::string dump1 = first.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    Engine::Json second;
    try {
        second = Engine::ParseContentText(dump1, "fuzz-dump.json");
    } catch (const Engine::ContentError& e) {
        Finding(e.what(), dump1, "");
    }
    std::string dump2 = second.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
    if (dump1 != dump2) Finding("json", dump1, dump2);

    // The scene loader and its own dump.
    Engine::Json sceneJson1;
    std::string sceneDump1;
    {
        Engine::Scene scene("Fuzz", -1, false);
        try {
            Engine::LoadSceneText(text, "fuzz.json", scene);
        } catch (const Engine::ContentError&) {
            return 0;
        }
        sceneJson1 = DumpScene(scene);
        sceneDump1 = sceneJson1.dump();
    }
    Engine::Scene again("FuzzAgain", -1, false);
    try {
        Engine::LoadSceneText(sceneDump1, "fuzz-dump.json", again);
    } catch (const Engine::ContentError& e) {
        Finding(e.what(), sceneDump1, "");
    }
    Engine::Json sceneJson2 = DumpScene(again);
    if (!Close(sceneJson1, sceneJson2)) {
        std::fprintf(stderr, "first difference: %s\n", FirstDifference(sceneJson1, sceneJson2, "").c_str());
        Finding("scene", sceneDump1, sceneJson2.dump());
    }
    return 0;
}
