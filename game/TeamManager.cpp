/*
 * Rotates the queue of teams and hands removed ones to deferred deletion.
 */
#include "game/TeamManager.h"

#include "core/ModuleManager.h"
#include "game/DeferredDeletion.h"
#include "game/Team.h"

#include <algorithm>

TeamManager::TeamManager() {
    g_moduleManager->setTeamManager(this);
}

TeamManager::~TeamManager() {
    deleteAllTeams();
}

void TeamManager::addTeam(Team* team) {
    teams.push_back(team);
}

Team* TeamManager::nextTeam() {
    if (teams.empty())
        return nullptr;
    Team* front = teams.front();
    teams.pop_front();
    teams.push_back(front);
    return front;
}

void TeamManager::startFirstTurn() {
    // Does not rotate the queue: with A, B and C added in that order C opens, and nextTeam then
    // returns A.
    if (!teams.empty())
        teams.back()->nextWurm();
}

void TeamManager::removeTeam(Team* team) {
    auto it = std::find(teams.begin(), teams.end(), team);
    // A second removal of the same team ends here, so it is queued for deletion once.
    if (it == teams.end())
        return;
    teams.erase(it);
    DeferredDeletion::add(team);
}

void TeamManager::deleteAllTeams() {
    for (Team* team : teams)
        delete team;
    teams.clear();
}
