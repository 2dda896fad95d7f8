/*
 * Keeps track of where loading is, builds error messages from that, and holds back reference
 * lookups until the objects exist. Defer stores a fix-up with the current path, and RunDeferred
 * replays each under its stored path. A resolver must be set before a fix-up calls Resolve, which
 * otherwise fails.
 */
#include "Engine/Content/LoadContext.h"

#include "Engine/Content/ContentFiles.h"

#include "Engine/Core/Object.h"

namespace Engine {

namespace {
// Object names and keys come from the file: a 10 MB one must not make a 10 MB message.
constexpr size_t MaxSegment = 80;
constexpr size_t MaxMessage = 1000;

std::string Cut(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    return text.substr(0, max) + "... (" + std::to_string(text.size()) + " characters)";
}
} // namespace

std::string LoadContext::Path() const {
    std::string out;
    for (auto& seg : _path) {
        // Indexes attach without a dot: "Player", "components", "[1]", "speed" becomes
        // "Player.components[1].speed".
        if (!out.empty() && !seg.empty() && seg[0] != '[') out += '.';
        out += Cut(seg, MaxSegment);
    }
    return out;
}

std::string LoadContext::Describe(const std::string& message) const {
    std::string where = Path();
    std::string text = Cut(message, MaxMessage);
    return where.empty() ? _file + ": " + text : _file + ": " + where + ": " + text;
}

void LoadContext::Fail(const std::string& message) const { throw ContentError(Describe(message)); }

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) {
    auto saved = _path;
    _deferred.push_back([saved, fixup = std::move(fixup)](LoadContext& ctx) {
        auto current = ctx.SavePath();
        ctx.RestorePath(saved);
        fixup(ctx);
        ctx.RestorePath(current);
    });
}

void LoadContext::RunDeferred() {
    // Fix-ups may add more (a prefab loaded on demand); walk by index.
    for (size_t i = 0; i < _deferred.size(); ++i) {
        // The fix-up is moved out before it is called, because one that defers another may make
        // the vector reallocate and destroy the function being run.
        auto fixup = std::move(_deferred[i]);
        fixup(*this);
    }
    _deferred.clear();
}

Object* LoadContext::Resolve(ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept) {
    if (!_resolver) Fail("reference " + Quoted(text) + " cannot be resolved here");
    std::string error;
    Object* found = _resolver(kind, text, accept, error);
    if (!found) Fail(error.empty() ? "reference " + Quoted(text) + " does not resolve" : error);
    return found;
}

} // namespace Engine
