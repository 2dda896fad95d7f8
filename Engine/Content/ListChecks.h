#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Content {

// Designer errors of a list of references looked up by an ID: an empty entry, and an entry that repeats an
// earlier one's ID (lookups keep the first, so the later one is set up but never found). `idOf` gives an
// entry's ID from a non-empty reference; `listName` and `idName` are the field names the messages show.
template <typename RefList, typename IdOf>
void CheckEntriesAndRepeatedIds(std::vector<std::string>& errors, std::string_view listName,
                                const RefList& list, std::string_view idName, IdOf idOf) {
    const auto at = [&](size_t i) { return std::string(listName) + "[" + std::to_string(i) + "]"; };
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            errors.push_back(at(i) + " is empty");
            continue;
        }
        for (size_t j = 0; j < i; ++j)
            if (list[j] && idOf(list[j]) == idOf(list[i])) {
                errors.push_back(at(i) + " repeats the " + std::string(idName) + " \"" + idOf(list[i]) +
                                 "\" of " + at(j) + "; only the first is found");
                break;
            }
    }
}

} // namespace Engine::Content
