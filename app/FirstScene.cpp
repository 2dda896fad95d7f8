#include "FirstScene.h"

#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Scene.h"

namespace App {

std::optional<BootProblem> LoadFirstScene(std::future<OpenedSound>& sound) {
    if (Engine::SceneManager::SceneCountInBuildSettings() == 0)
        return BootProblem{"the content folder lists no scenes in build.json", 2};
    // Before the scene, so its first sounds play; opened here when no thread could open it earlier.
    if (sound.valid())
        UseSoundDevice(sound.get());
    else
        Engine::Audio::AudioSystem::Get();
    if (!Engine::SceneManager::LoadScene(Engine::SceneManager::GetSceneNameByBuildIndex(0)))
        return BootProblem{"the first scene could not be loaded", 1};
    return std::nullopt;
}

} // namespace App
