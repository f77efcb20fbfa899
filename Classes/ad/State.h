// The state interface a worker (`Tools::Dispatcher`) drives. A handler never switches state itself: it
// builds the next state and stores it with setNextState(); the worker then runs exit() of the current
// state, makes the next one current, deletes the old one and runs entry() of the new one.
#pragma once

#include <memory>

namespace Tools {

class State {
public:
    State() = default;
    virtual ~State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    virtual void entry() {}
    virtual void exit() {}

    bool hasNextState() const { return nextState != nullptr; }
    // Hands the pending next state to the worker (null when none is pending).
    std::unique_ptr<State> takeNextState() { return std::move(nextState); }

protected:
    // Replaces a pending next state.
    void setNextState(std::unique_ptr<State> next) { nextState = std::move(next); }

private:
    std::unique_ptr<State> nextState;
};

}  // namespace Tools
