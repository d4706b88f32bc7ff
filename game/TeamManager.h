// The turn queue of the teams of one level: the front team plays next, the
// back team is the current one. Owns its teams. Registers itself; the registry
// owns it. A removed team is freed after the scene update, since its last
// creature removes it from inside that creature's own update.
#pragma once

#include <deque>

class Team;

class TeamManager {
public:
    TeamManager();
    ~TeamManager();
    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

    void addTeam(Team* team);
    unsigned getTeamCount() const { return static_cast<unsigned>(teams.size()); }
    // Moves the front team to the back and returns it; null when empty.
    Team* nextTeam();
    // Does nothing without teams.
    void startFirstTurn();
    void removeTeam(Team* team);
    void deleteAllTeams();

    const std::deque<Team*>& getTeams() const { return teams; }

private:
    std::deque<Team*> teams;
};
