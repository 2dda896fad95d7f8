#pragma once

namespace Tollan::Core {

class TollanManager;

// A framework module's start-up contract: runs once, while the bootstrap manager is being created.
// As a rule a module records itself as its class's Instance here and loads its persisted state.
class ISetup {
public:
    virtual ~ISetup() = default;
    virtual void Setup(TollanManager& tollanManager) = 0;
};

} // namespace Tollan::Core
