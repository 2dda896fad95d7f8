#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Object.h"

namespace Engine {

// A designer-made data object (a wallet, a sound, a palette ...) loaded from content by its name.
// Assets keep their designer settings and their run-time state for the whole run.
class Asset : public Object {
public:
    // Runs after every field of the asset has been loaded (field order never matters).
    virtual void OnLoaded() {}
    // Designer errors the content checker reports; empty when the asset is sound.
    virtual std::vector<std::string> Validate() const { return {}; }
};

} // namespace Engine
