#include "Engine/Core/Object.h"

#include <atomic>
#include <cstdlib>
#include <cxxabi.h>

namespace Engine {

namespace {
std::uint64_t NextInstanceId() {
    static std::uint64_t next = 1;
    return next++;
}
} // namespace

Object::Object() : _instanceId(NextInstanceId()), _life(std::make_shared<Detail::LifeToken>()) {}

Object::~Object() { _life->alive = false; }

std::string Demangle(const char* mangled) {
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = (status == 0 && out) ? out : mangled;
    std::free(out);
    return result;
}

} // namespace Engine
