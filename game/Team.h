// One team: its name and colour, its creatures in their turn queue (front is
// the one that plays; not owned, the scene root owns every creature) and its
// five weapon slots (owned, with their weapons). The constructor drops the
// creatures onto the ground inside the level box; a drop point that finds no
// ground is drawn again, up to MAX_DROP_ATTEMPTS times per creature.
#pragma once

#include <deque>
#include <string>
#include <vector>

class BoundingBox;
class InputControl;
class Wurm;
struct WeaponSlot;

class Team {
public:
    Team(std::string name, const BoundingBox* levelBox, float r, float g, float b,
         std::vector<std::string> wurmNames, unsigned count);
    virtual ~Team();
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    std::string getName() const { return name; }
    Wurm* getCurrentWurm() const;
    void handleWeaponKeys();
    void nextWurm();
    // Unlinks the creature from the scene at once and frees it after the
    // scene update; an emptied team removes itself from the team manager.
    void removeWurm(Wurm* wurm);

    const float* getColor() const { return color; }
    const std::deque<Wurm*>& getWurms() const { return wurms; }

    static constexpr int MAX_DROP_ATTEMPTS = 1000;

    float color[4];
    std::vector<WeaponSlot*> weaponSlots;

private:
    void dropWurms(const BoundingBox& levelBox, const std::vector<std::string>& wurmNames, unsigned count);
    void createWeaponSlots();
    void selectWeapon(WeaponSlot* slot);

    std::deque<Wurm*> wurms;
    std::string name;
    InputControl* input;
};
