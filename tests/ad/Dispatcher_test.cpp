/*
 * Checks that a queue hands integers over in order and that a dispatcher feeds them to its current
 * state from a worker thread. The test pushes commands, Worker passes each to the current Step,
 * and Step writes the command and its own entry and exit into a Record that both threads use. The
 * dispatcher tests wait for the handled count, stop the worker and only then read the Record,
 * because those reads take no lock.
 */
#include "ad/Dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "AdTestSupport.h"
#include "ad/EventQueue.h"

namespace {

struct Record {
    std::mutex mutex;
    std::vector<int> handled;
    std::vector<std::string> trace;
    void note(const std::string& s) {
        std::lock_guard<std::mutex> lock(mutex);
        trace.push_back(s);
    }
};

// A state that records what the worker calls; command 1 names a next state, 2 names one and throws,
// 3 throws without naming one.
class Step : public Tools::State {
public:
    Step(Record& r, int n) : record(r), number(n) {}
    void entry() override { record.note("entry" + std::to_string(number)); }
    void exit() override { record.note("exit" + std::to_string(number)); }
    void handle(int command) {
        {
            std::lock_guard<std::mutex> lock(record.mutex);
            // Stored before the throw below, so a failing command still shows up in handled.
            record.handled.push_back(command);
        }
        if (command == 1 || command == 2)
            setNextState(std::unique_ptr<Tools::State>(new Step(record, number + 1)));
        if (command == 2 || command == 3)
            throw std::runtime_error("handler");
    }
    Record& record;
    int number;
};

class Worker : public Tools::Dispatcher<int> {
public:
    // Stops the loop while Worker is still whole; after this destructor a call to dispatch would
    // no longer reach the override.
    ~Worker() override { stop(); }

protected:
    // The cast is unchecked, so every state given to start or setNextState has to be a Step.
    void dispatch(const int& command) override { static_cast<Step*>(currentState())->handle(command); }
};

TEST(EventQueue, RefusesUntilInitialisedThenFirstInFirstOut) {
    Tools::EventQueue<int> q;
    int out = 0;
    EXPECT_FALSE(q.push(1));
    EXPECT_FALSE(q.pop(out));
    q.initialize(10);
    EXPECT_EQ(q.size(), 0u);
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE(q.push(i));  // grows past the size hint
    EXPECT_EQ(q.size(), 25u);
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(q.pop(out));
        EXPECT_EQ(out, i);
    }
    EXPECT_FALSE(q.pop(out));
}

TEST(Dispatcher, HandlesABurstInOrderAndRefusesASecondStart) {
    Record record;
    auto q = std::make_shared<Tools::EventQueue<int>>();
    q->initialize(10);
    Worker w;
    ASSERT_TRUE(w.start(q, std::unique_ptr<Tools::State>(new Step(record, 1))));
    EXPECT_FALSE(w.start(q, std::unique_ptr<Tools::State>(new Step(record, 100))));
    for (int i = 0; i < 20; ++i)
        q->push(10 + i);
    ASSERT_TRUE(adtest::waitUntil([&] { return w.handledCount() == 20; }));
    w.stop();
    EXPECT_FALSE(w.isStarted());
    std::vector<int> want;
    for (int i = 0; i < 20; ++i)
        want.push_back(10 + i);
    EXPECT_EQ(record.handled, want);
    EXPECT_EQ(record.trace, (std::vector<std::string>{"entry1"}));  // the refused state never ran
}

// A transition runs exit, then entry of the next state; a handler that throws skips its transition, and
// the loop goes on.
TEST(Dispatcher, TransitionsAndSwallowedFailures) {
    Record record;
    auto q = std::make_shared<Tools::EventQueue<int>>();
    q->initialize(10);
    Worker w;
    ASSERT_TRUE(w.start(q, std::unique_ptr<Tools::State>(new Step(record, 1))));
    for (int c : {1, 2, 3, 1})
        q->push(c);
    // Commands that throw must count as handled too, or this wait would end at 2.
    ASSERT_TRUE(adtest::waitUntil([&] { return w.handledCount() == 4; }));
    w.stop();
    EXPECT_EQ(record.handled, (std::vector<int>{1, 2, 3, 1}));
    // Command 1 moves from state 1 to 2. Command 2 names a state 3 but throws, so that state is
    // dropped, and 3 throws as well. The last 1 makes the move to state 3. There is no exit3, as
    // stop does not call exit on the current state.
    EXPECT_EQ(record.trace, (std::vector<std::string>{"entry1", "exit1", "entry2", "exit2", "entry3"}));
}

}  // namespace
