/*
 * Defines the journal shared by all recorders and registers the plain recorder and its five
 * priority variants with the engine.
 */
#include "Recorder.h"
#include "Engine/Content/RegisterType.h"

namespace CoreTests {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

ENGINE_REGISTER_COMPONENT(Recorder)
ENGINE_REGISTER_COMPONENT(RecorderM100)
ENGINE_REGISTER_COMPONENT(RecorderM50)
ENGINE_REGISTER_COMPONENT(RecorderM40)
ENGINE_REGISTER_COMPONENT(RecorderM20)
ENGINE_REGISTER_COMPONENT(RecorderM10)

} // namespace CoreTests
