#include "game/Team.h"

#include "core/ModuleManager.h"
#include "game/WeaponSlot.h"

Team::Team(std::string teamName, const BoundingBox*, float r, float g, float b, std::vector<std::string>,
           unsigned)
    : color{r, g, b, 1.0f}, name(std::move(teamName)), input(g_moduleManager->getInputControl()) {}

Team::~Team() {
    for (WeaponSlot* slot : weaponSlots)
        delete slot;
    weaponSlots.clear();
    wurms.clear();
}

Wurm* Team::getCurrentWurm() const {
    return wurms.empty() ? nullptr : wurms.front();
}

void Team::nextWurm() {}
