#pragma once
#include "Engine/Content/ContentError.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Object;
class GameObject;

enum class ReferenceKind { GameObject, Component, Asset };

// Carries what loading one content file needs: where we are (for messages), how to resolve references
// (resolved after the whole file is built, so they may point forward), and the errors found.
class LoadContext {
public:
    using Resolver = std::function<Object*(ReferenceKind, const std::string& text, const std::function<bool(Object*)>& accept,
                                           std::string& error)>;

    explicit LoadContext(std::string file) : _file(std::move(file)) {}

    const std::string& File() const { return _file; }
    std::string Path() const;

    // RAII: adds one segment ("Player", "components[1]:Mover", "speed") to the location of messages.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string segment) : _ctx(ctx) { _ctx._path.push_back(std::move(segment)); }
        ~Scope() { _ctx._path.pop_back(); }

    private:
        LoadContext& _ctx;
    };

    [[noreturn]] void Fail(const std::string& message) const;
    std::string Describe(const std::string& message) const;

    // A fix-up run once every object of the file exists.
    void Defer(std::function<void(LoadContext&)> fixup);
    void RunDeferred();

    void SetResolver(Resolver resolver) { _resolver = std::move(resolver); }
    // Resolves a reference text; an unresolved one is a content error at the current path.
    Object* Resolve(ReferenceKind kind, const std::string& text, const std::function<bool(Object*)>& accept);

    // Saved path so a deferred fix-up reports where its field was.
    std::vector<std::string> SavePath() const { return _path; }
    void RestorePath(std::vector<std::string> path) { _path = std::move(path); }

private:
    std::string _file;
    std::vector<std::string> _path;
    std::vector<std::function<void(LoadContext&)>> _deferred;
    Resolver _resolver;
};

// Maps originals to copies while a template is being copied.
class CloneContext {
public:
    void Map(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Remap(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// How a reference is written in content and dumps: an object path, "path:Type", or an asset name.
std::string DescribeReference(const Object* target);

} // namespace Engine
