// One scripted turn of the active creature, played the way a player plays it
// through a TestGame's input: a few steps forward, a jump, the weapon of the
// slot (0 to 4) chosen with its digit key and fired with the left button (the
// shotgun twice, and after dropping the dynamite the creature backs off).
// Then frames run until the turn has passed. The creatures and weapons it
// records are the game's; it only looks at them.
#pragma once

class TestGame;
class Weapon;
class Wurm;

class TurnPlayer {
public:
    explicit TurnPlayer(TestGame& game) : game(game) {}

    // False when no creature was active, the weapon could not be taken or the
    // turn did not pass within waitFrames.
    bool playTurn(int slot, int waitFrames = 1500);

    // What the last playTurn saw: the weapon taken (null when none could be),
    // the shots it had fired while its holder still played, and the frames
    // from the last shot to the end of the turn.
    struct TurnRecord {
        Weapon* weapon = nullptr;
        unsigned shots = 0;
        int waitFrames = 0;
    };
    const TurnRecord& lastTurnRecord() const { return lastTurn; }

    // The turn of this creature is over: it is gone, another one is active,
    // or, once it has taken a weapon, it holds none any more.
    bool turnPassed(const Wurm* holder, bool weaponTaken) const;

private:
    TestGame& game;
    TurnRecord lastTurn;
};
