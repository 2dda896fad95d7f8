#pragma once
#include <fmt/format.h>

#include <string_view>

namespace Tollan::Modules {

// A save key made of a prefix and an id ("CurrentWalletValue" + "Money"), built on the stack: the saves
// of a win run inside a frame, which must not allocate.
class StoreKey {
public:
    StoreKey(std::string_view prefix, std::string_view id) {
        _text.append(prefix.data(), prefix.data() + prefix.size());
        _text.append(id.data(), id.data() + id.size());
    }
    std::string_view View() const { return {_text.data(), _text.size()}; }
    operator std::string_view() const { return View(); } // NOLINT: passed where a key is read or written

private:
    fmt::basic_memory_buffer<char, 128> _text;
};

} // namespace Tollan::Modules
