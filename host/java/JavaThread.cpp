/*
 * Runs delayed tasks on one worker thread, which the first post starts and which stays attached to
 * the Java VM until its loop ends. Posting, stopping and the worker meet in a map sorted by due
 * time under one mutex, with one condition to wake the worker and another to tell waiters that it
 * has gone idle.
 */
#include "java/JavaThread.h"

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JniHelper.h"

namespace javahost {

JavaThread::JavaThread(std::string name) : _name(std::move(name)) {}

JavaThread::~JavaThread() {
    stop();
}

void JavaThread::post(std::chrono::milliseconds delay, std::function<void()> task) {
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping)
        return;  // posted by a task while the thread is being stopped
    // The sequence number breaks ties: two tasks due at the same instant get keys such as (t, 4)
    // and (t, 5), so neither is lost from the map and the earlier post runs first.
    _tasks.emplace(Key(Clock::now() + delay, _sequence++), std::move(task));
    if (!_thread.joinable())
        _thread = std::thread([this] { run(); });
    _wake.notify_all();
}

void JavaThread::stop() {
    std::thread doomed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_thread.joinable())
            return;
        _stopping = true;
        _tasks.clear();
        _wake.notify_all();
        // Moved out so that the join happens without the mutex, which the worker has to retake
        // after its task before it can see _stopping.
        doomed = std::move(_thread);
    }
    if (doomed.get_id() == std::this_thread::get_id()) {
        korrin2d::log("JavaThread::stop %s cannot stop itself; detaching", _name.c_str());
        doomed.detach();
    } else {
        doomed.join();
    }
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = false;
    _idle.notify_all();
}

bool JavaThread::waitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _idle.wait_for(lock, timeout, [this] { return _tasks.empty() && !_running; });
}

size_t JavaThread::pending() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _tasks.size() + (_running ? 1 : 0);
}

void JavaThread::run() {
    JavaVM* vm = korrin2d::JniHelper::getJavaVM();
    JNIEnv* env = nullptr;
    vm->AttachCurrentThread(&env, nullptr);
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (_tasks.empty()) {
            _idle.notify_all();
            _wake.wait(lock);
            continue;
        }
        auto first = _tasks.begin();
        // A copy: the task (and its key) may be dropped while this thread waits.
        const Clock::time_point due = first->first.first;
        if (due > Clock::now()) {
            _wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(first->second);
        _tasks.erase(first);
        _running = true;
        // Unlocked so that the task may itself call post() or pending(), which take the mutex.
        lock.unlock();
        task();
        lock.lock();
        _running = false;
        if (_tasks.empty())
            _idle.notify_all();
    }
    lock.unlock();
    vm->DetachCurrentThread();
}

}  // namespace javahost
