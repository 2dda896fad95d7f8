#include "Engine/Core/Log.h"

int main(int argc, char** argv) {
    Engine::Log::Info("vennor");
    return 0;
}
