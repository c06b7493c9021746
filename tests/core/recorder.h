/*
 * Gives tests one ordered log of behaviour callbacks, with each Recorder adding lines such as
 * "A.start" to a Journal. Recorders hold the journal by reference, so it must outlive them,
 * including the onDisable and onDestroy they hear while the engine is torn down.
 */
#pragma once
// A behaviour that writes every lifecycle step it hears into a shared journal.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace testing_support {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const std::string& what) { lines.push_back(who + "." + what); }
    // Counts whole lines that match exactly, so "A.start" does not match "AA.start".
    int count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += (l == line);
        return n;
    }
};

class Recorder : public engine::Behaviour {
  public:
    Recorder(Journal& j, std::string who) : journal_(j), who_(std::move(who)) {}
    void awake() override { journal_.add(who_, "awake"); }
    void onEnable() override { journal_.add(who_, "onEnable"); }
    void start() override { journal_.add(who_, "start"); }
    void update() override { journal_.add(who_, "update"); }
    void lateUpdate() override { journal_.add(who_, "lateUpdate"); }
    void onDisable() override { journal_.add(who_, "onDisable"); }
    void onDestroy() override { journal_.add(who_, "onDestroy"); }
    void onContactBegin(engine::GameObject& other) override {
        // Contact lines carry the other object's name, as in "A.contact:B".
        journal_.add(who_, "contact:" + other.name());
    }

  private:
    Journal& journal_;
    std::string who_;
};

}  // namespace testing_support
