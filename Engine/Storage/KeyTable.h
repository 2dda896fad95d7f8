#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Engine::Storage {

// The in-memory copy of one table of the save database and what changed since the last commit.
// A dirty key that is no longer in `values` was deleted.
template <typename T> struct KeyTable {
    std::map<std::string, T, std::less<>> values;
    std::set<std::string, std::less<>> dirty;
    bool cleared = false; // every stored row goes before the dirty keys are written

    const T* Find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }
    void Set(std::string_view key, T value) {
        auto it = values.find(key);
        if (it == values.end())
            it = values.emplace(std::string(key), std::move(value)).first;
        else
            it->second = std::move(value);
        dirty.insert(it->first);
    }
    // Marked even when absent here: the file may hold a row that was not readable at open.
    void Erase(std::string_view key) {
        if (auto it = values.find(key); it != values.end()) values.erase(it);
        if (!dirty.contains(key)) dirty.emplace(key);
    }
    void Clear() {
        values.clear();
        dirty.clear();
        cleared = true;
    }
    bool HasChanges() const { return cleared || !dirty.empty(); }
    void MarkWritten() {
        dirty.clear();
        cleared = false;
    }
};

} // namespace Engine::Storage
