#include "support/TurnPlayer.h"

#include "support/TestGame.h"

#include "game/Weapon.h"
#include "game/Wurm.h"

#include <algorithm>
#include <vector>

bool TurnPlayer::turnPassed(const Wurm* holder, bool weaponTaken) const {
    std::vector<Wurm*> all = game.wurms();
    if (std::find(all.begin(), all.end(), holder) == all.end())
        return true;
    return game.activeWurm() != holder || (weaponTaken && !holder->currentWeapon);
}

bool TurnPlayer::playTurn(int slot, int waitFrames) {
    lastTurn = TurnRecord();
    Wurm* holder = game.activeWurm();
    if (!holder)
        return false;
    static const char* const DIGITS[] = {"1", "2", "3", "4", "5"};
    bool taken = false;
    // Each step only while the turn still runs: a creature may walk or be
    // blown into the water at any point, which passes the turn at once.
    auto going = [&] { return game.running() && !turnPassed(holder, taken); };
    if (going())
        game.hold("W", 10);
    if (going())
        game.hold("Space", 1);
    if (going())
        game.hold(DIGITS[slot], 2);
    if (!going())
        return game.running();
    Weapon* weapon = holder->currentWeapon;
    lastTurn.weapon = weapon;
    taken = weapon != nullptr;
    if (!taken)
        return false;
    game.click(slot == 0 ? 20 : 2);
    if (slot == 1) {
        // The second shell needs its own press more than 1.5 s after the first.
        for (int i = 0; i * static_cast<int>(game.stepMs()) <= 1600 && going(); ++i)
            game.frame();
        if (going())
            game.click(2);
    }
    if (going())
        lastTurn.shots = weapon->shotsFired;
    if (slot == 2 && going())
        game.hold("S", 40);
    const int start = game.framesRun();
    const bool passed =
        game.running() && game.runUntil([&] { return turnPassed(holder, taken); }, waitFrames);
    lastTurn.waitFrames = game.framesRun() - start;
    return passed;
}
