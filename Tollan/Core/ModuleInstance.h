#pragma once
#include "Engine/Core/Object.h"

#include <string>

namespace Tollan::Core {

// The static Instance of a module. Callers reach modules without checking; a module that is missing is
// reported as an error naming it instead of a null dereference.
template <typename T> class ModuleInstance {
public:
    static T& Get(const char* moduleName) {
        T* p = _instance.Get();
        if (!p)
            throw Engine::MissingReferenceError(std::string("The framework module ") + moduleName +
                                                " is not set up: add it under the bootstrap object");
        return *p;
    }
    static T* TryGet() { return _instance.Get(); }
    static void Set(T* instance) { _instance = instance; }

private:
    static inline Engine::Ref<T> _instance;
};

} // namespace Tollan::Core
