#pragma once

namespace Tollan::Core {

// A framework module that persists state: writes it at every framework save.
class ISave {
public:
    virtual ~ISave() = default;
    virtual void Save() = 0;
};

} // namespace Tollan::Core
