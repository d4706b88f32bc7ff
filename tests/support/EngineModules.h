// Registers the engine modules the game's start-up makes after the renderer
// (texture loader with its "./textures/" path, texture manager, input, timer,
// collision, sound) into the current registry, which owns them from then on.
#pragma once

void registerEngineModules();
