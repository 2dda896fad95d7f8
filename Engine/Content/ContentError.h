#pragma once
#include <stdexcept>
#include <string>

namespace Engine {

// A designer error in a content file: the message names the file, the line where known, and the
// object/component/field path.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
