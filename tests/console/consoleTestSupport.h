// Helpers for the console game tests: a scripted player.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "console/player.h"

namespace testing_support {

// A player that answers with the given lines in turn ("quit" after them),
// recording what the game handed it. It counts as human unless told
// otherwise.
class ScriptedPlayer : public Player {
public:
    explicit ScriptedPlayer(std::vector<std::string> script, bool human = true)
        : lines(std::move(script)), humanSide(human) {}

    std::string nextCommand(const Position& pos, bool drawOffered, const std::vector<Position>& history) override {
        positions.push_back(pos);
        offers.push_back(drawOffered);
        histories.push_back(history);
        return next < lines.size() ? lines[next++] : "quit";
    }
    bool isHuman() const override { return humanSide; }
    void enableBook(bool on) override { bookCalls.push_back(on); }
    void setTimeLimits(int minTime, int) override { timeCalls.push_back(minTime); }
    void clearHashTable() override {
        if (failClear)
            throw std::runtime_error("clear failed");
        clears++;
    }

    std::vector<std::string> lines;
    bool humanSide;
    size_t next = 0;
    std::vector<Position> positions;
    std::vector<bool> offers;
    std::vector<std::vector<Position>> histories;
    std::vector<bool> bookCalls;
    std::vector<int> timeCalls;
    int clears = 0;
    bool failClear = false;
};

}  // namespace testing_support
