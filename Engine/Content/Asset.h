#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Object.h"

#include <string>

namespace Engine {

// A designer-made data object (a wallet, a sound, a palette ...) loaded from content by its name.
// Assets keep their designer settings and their run-time state for the whole run.
class Asset : public Object {
public:
    // Runs after every field of the asset has been loaded (field order never matters).
    virtual void OnLoaded() {}
    // Designer errors the content checker reports; empty when the asset is sound.
    virtual std::vector<std::string> Validate() const { return {}; }

    // The content file the asset was read from (empty for assets made by code), so that errors found
    // later, when its files are opened, can name where the designer wrote it.
    const std::string& SourceFile() const { return _sourceFile; }
    void SetSourceFile(std::string file) { _sourceFile = std::move(file); }
    // "file: name.field" for a message about one field of this asset.
    std::string FieldPlace(const std::string& field) const {
        return (_sourceFile.empty() ? std::string() : _sourceFile + ": ") + Name() + "." + field;
    }

private:
    std::string _sourceFile;
};

} // namespace Engine
