// Component and asset headers declare their fields without the JSON library: it costs every file that
// includes one of them about a third of its preprocessed size. The include graph is read from the source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string HeavyInclude = "<nlohmann/json.hpp>";
const std::string LightRoot = "Engine/Content/Registration.h";
// Heavy by design: what the registering .cpp files include.
const std::vector<std::string> HeavyHeaders = {"Engine/Content/RegisterType.h", "Engine/Content/FieldTraits.h",
                                               "Engine/Content/LoadContext.h"};

// The include graph of the headers under `root`: quoted includes are paths from the root; the JSON library
// is kept by its angle-bracket name, other system headers are left out.
class IncludeGraph {
public:
    // Reads the whole tree once; later searches work on _edges alone. A missing layer directory is
    // skipped, so the small tree in the first test needs only Engine and Tollan.
    explicit IncludeGraph(const fs::path& root) : _root(root) {
        // Anchored at the start of the line: an indented "#  include" matches, while a line that
        // begins with // does not. Group 1 is the opening delimiter, group 2 the name.
        static const std::regex include(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
        for (const char* layer : {"Engine", "Tollan", "Vennor"}) {
            if (!fs::exists(root / layer)) continue;
            for (auto& entry : fs::recursive_directory_iterator(root / layer)) {
                if (entry.path().extension() != ".h") continue;
                // Must be spelled like the text of a quoted include, relative to the root with
                // forward slashes, or Walk would not find that header's edges.
                const std::string name = fs::relative(entry.path(), root).generic_string();
                std::ifstream in(entry.path());
                std::string line;
                std::smatch m;
                auto& edges = _edges[name];
                while (std::getline(in, line))
                    if (std::regex_search(line, m, include)) {
                        if (m[1] == "\"") edges.push_back(m[2]);
                        else if ("<" + m[2].str() + ">" == HeavyInclude) edges.push_back(HeavyInclude);
                    }
            }
        }
    }

    // The chain of includes from `header` to `target` ("a.h -> b.h -> target"), if there is one.
    std::optional<std::string> ChainTo(const std::string& header, const std::string& target) {
        std::map<std::string, bool> seen;
        return Walk(header, target, seen);
    }

    // Leaves out the target itself, which ChainTo would report as reaching itself. The result is
    // in name order because _edges is a sorted map, and the first test compares against a list in
    // that order.
    std::vector<std::string> HeadersIncluding(const std::string& target) {
        std::vector<std::string> out;
        for (auto& [name, edges] : _edges)
            if (name != target && ChainTo(name, target)) out.push_back(name);
        return out;
    }

private:
    std::optional<std::string> Walk(const std::string& from, const std::string& target,
                                    std::map<std::string, bool>& seen) {
        // Comes before the lookup because the JSON library is only ever an edge, not a key of
        // _edges.
        if (from == target) return target;
        // A header visited once is not walked again. This ends include cycles and loses no target,
        // since its edges were followed already or are being followed further up.
        if (seen[from]) return std::nullopt;
        seen[from] = true;
        auto it = _edges.find(from);
        if (it == _edges.end()) return std::nullopt;
        // Depth first in include order, so the chain is the first one found, not necessarily the
        // shortest. For Heavy.h in the first test, Registration.h is a dead end, then Loader.h
        // returns its own chain and Heavy.h is put in front.
        for (auto& next : it->second)
            if (auto rest = Walk(next, target, seen)) return from + " -> " + *rest;
        return std::nullopt;
    }

    fs::path _root;
    std::map<std::string, std::vector<std::string>> _edges;
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(LightHeaders, TheGraphFindsAnIndirectWayToTheJsonLibrary) {
    const fs::path root = fs::temp_directory_path() / ("light_headers_" + std::to_string(::getpid()));
    fs::remove_all(root);
    // The forward-declaration header is named differently from HeavyInclude, so it leaves no edge
    // and this header counts as light.
    Write(root / LightRoot, "#pragma once\n#include <nlohmann/json_fwd.hpp>\n");
    Write(root / "Engine/Content/Loader.h", "#pragma once\n#include <nlohmann/json.hpp>\n");
    Write(root / "Engine/Render/Light.h", "#pragma once\n#include \"Engine/Content/Registration.h\"\n");
    Write(root / "Tollan/UI/Heavy.h", "#pragma once\n  #  include \"Engine/Content/Registration.h\"\n"
                                      "// #include <nlohmann/json.hpp> is only a comment here\n"
                                      "#include \"Engine/Content/Loader.h\"\n");
    IncludeGraph graph(root);
    EXPECT_EQ(graph.ChainTo("Engine/Render/Light.h", HeavyInclude), std::nullopt);
    EXPECT_EQ(graph.ChainTo("Tollan/UI/Heavy.h", HeavyInclude),
              "Tollan/UI/Heavy.h -> Engine/Content/Loader.h -> <nlohmann/json.hpp>");
    EXPECT_EQ(graph.HeadersIncluding(LightRoot),
              (std::vector<std::string>{"Engine/Render/Light.h", "Tollan/UI/Heavy.h"}));
    fs::remove_all(root);
}

TEST(LightHeaders, NoHeaderThatDeclaresFieldsReachesTheJsonLibrary) {
    IncludeGraph graph(fs::path(VENNOR_TEST_DATA_DIR).parent_path().parent_path());
    const auto declaring = graph.HeadersIncluding(LightRoot);
    // A wrong root would give an empty graph and a loop with nothing to check, so the test would
    // pass; the floor turns that into a failure.
    ASSERT_GT(declaring.size(), 50u) << "the source tree was not found";
    for (auto& header : declaring) {
        if (std::find(HeavyHeaders.begin(), HeavyHeaders.end(), header) != HeavyHeaders.end()) continue;
        if (auto chain = graph.ChainTo(header, HeavyInclude))
            ADD_FAILURE() << *chain << "\n(include only what is light in a header; the .cpp file may include more)";
    }
}

} // namespace
