#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Engine::Storage {

// The in-memory copy of one table of the save database and what changed since the last commit.
// A dirty key that is no longer in `values` was deleted. The entries of `dirty` are kept aside when
// written, so saving a key again (every win saves the same keys) allocates nothing.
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
        if (it != values.end())
            it->second = std::move(value);
        else if (auto spare = absent.find(key); spare != absent.end()) {
            auto entry = absent.extract(spare);
            entry.mapped() = std::move(value);
            it = values.insert(std::move(entry)).position;
        } else
            it = values.emplace(std::string(key), std::move(value)).first;
        MarkDirty(it->first);
    }
    // Makes the entries for a key that was read ready, so that its first write allocates nothing (the
    // modules read their keys at load and write them in the frame of a win).
    void Prepare(std::string_view key) {
        if (!values.contains(key) && !absent.contains(key)) absent.emplace(std::string(key), T{});
        if (!dirty.contains(key) && !written.contains(key)) written.emplace(key);
    }
    // Marked even when absent here: the file may hold a row that was not readable at open.
    void Erase(std::string_view key) {
        if (auto it = values.find(key); it != values.end()) values.erase(it);
        MarkDirty(key);
    }
    void Clear() {
        values.clear();
        dirty.clear();
        cleared = true;
    }
    bool HasChanges() const { return cleared || !dirty.empty(); }
    void MarkWritten() {
        while (!dirty.empty()) written.insert(dirty.extract(dirty.begin()));
        cleared = false;
    }

private:
    void MarkDirty(std::string_view key) {
        if (dirty.contains(key)) return;
        if (auto it = written.find(key); it != written.end()) dirty.insert(written.extract(it));
        else dirty.emplace(key);
    }

    std::set<std::string, std::less<>> written; // keys written before, their entries ready for reuse
    std::map<std::string, T, std::less<>> absent; // keys read but not stored, ready for a first write
};

} // namespace Engine::Storage
