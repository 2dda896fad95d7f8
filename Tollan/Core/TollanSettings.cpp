/*
 * Registers the settings asset and the CustomOpenInTollan component, and checks the asset's
 * privacy-policy address.
 */
#include "Tollan/Core/TollanSettings.h"
#include "Engine/Content/RegisterType.h"

#include "Tollan/Core/CustomOpenInTollan.h"

#include "Engine/Core/Application.h"

namespace Tollan::Core {

ENGINE_REGISTER_ASSET(TollanSettings)
ENGINE_REGISTER_COMPONENT(CustomOpenInTollan)

std::vector<std::string> TollanSettings::Validate() const {
    // Only reports: the address stays as it is, and an empty list means it passed.
    std::vector<std::string> errors;
    if (!Engine::Application::IsSafeWebAddress(privacyPolicy))
        errors.push_back("privacyPolicy must be an http or https address");
    return errors;
}

} // namespace Tollan::Core
