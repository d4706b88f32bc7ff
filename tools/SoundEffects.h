// Synthesises the game's sound effects, one function per file. The looping
// ones (walking, charging, rocket flight, bomber, fuse) come out seamless:
// their last sample leads into the first without a jump.
#pragma once

#include <vector>

class SoundEffects {
public:
    static std::vector<float> walk();
    static std::vector<float> spring();
    static std::vector<float> rocketPowerUp();
    static std::vector<float> rocketRelease();
    static std::vector<float> missile();
    static std::vector<float> explosion();
    static std::vector<float> shotgun();
    static std::vector<float> teleport();
    static std::vector<float> bomber();
    static std::vector<float> fuse();
};
