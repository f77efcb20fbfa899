/*
 * Drives the shared korrin2d::JavaBridge with C++ lambdas in the place of Java methods, and checks
 * what a native caller gets back. A call names class, method and signature; it reaches a handler
 * or a scripted answer, or else returns the caller's fallback and leaves a log line. The fixture
 * resets the bridge around each test and captures log lines, so tests can check both the value and
 * the stated reason. The later tests cover recording, the call observer and use from many threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JavaBridge.h"

using korrin2d::JavaArgs;
using korrin2d::JavaCall;
using korrin2d::JavaValue;

namespace {

const char* const kActivity = "jp/co/velnari/game/MainActivity";
const char* const kAdmob = "jp/co/velnari/ad/AdmobBridge";

// The fixture has the same name as the class it tests, so in the tests a bare JavaBridge means the
// fixture and the bridge must be written korrin2d::JavaBridge. googletest builds a new fixture
// object for each test, so _logs starts empty each time.
class JavaBridge : public ::testing::Test {
protected:
    void SetUp() override {
        bridge = korrin2d::JavaBridge::getInstance();
        bridge->reset();
        // The sink may be called from whichever thread logs, hence the lock around the push.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _logs.push_back(line);
        });
    }
    void TearDown() override {
        // The sink captures this, so it has to go before the fixture is destroyed; otherwise a
        // later log line would write into a dead object.
        korrin2d::setLogSink(nullptr);
        bridge->reset();
    }
    // Matches a fragment anywhere in a line, so tests can leave out prefixes. It searches what was
    // logged since SetUp, not just the latest call.
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& l : _logs)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    korrin2d::JavaBridge* bridge = nullptr;

private:
    std::mutex _mutex;
    std::vector<std::string> _logs;
};

TEST_F(JavaBridge, MissingClassOrMethodGivesFallbackAndLogsTheMiss) {
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(0));
    EXPECT_TRUE(logged("JavaBridge::lookup no class jp/co/velnari/game/MainActivity"));

    bridge->registerMethod(kActivity, "getPackageName", "()Ljava/lang/String;",
                           [](const JavaCall&) { return JavaValue("pkg"); });
    // Now the class exists and only the method is absent. The fallback -7, unlike 0, cannot be
    // mistaken for a default value, so it shows that the caller's own fallback comes back.
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, -7), JavaValue(-7));
    EXPECT_TRUE(logged("JavaBridge::lookup no method jp/co/velnari/game/MainActivity.getVersionCode()I"));
    // Both kinds of miss count: one for the absent class, one for the absent method.
    EXPECT_EQ(bridge->missCount(), 2u);
}

// The same method name with another signature is another method: the AdMob class has only the
// four-argument rewarded-video set-up.
TEST_F(JavaBridge, SignatureIsPartOfTheMethodsIdentity) {
    bridge->registerMethod(kAdmob, "initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z",
                           [](const JavaCall&) { return JavaValue(true); });
    EXPECT_EQ(bridge->call(kAdmob, "initializeRewardedVideo", "(ILjava/lang/String;Ljava/lang/String;I)Z",
                           {6, "app", "unit", 60}, false),
              JavaValue(true));
    // The registered handler answers true, so false can only be the fallback: the three-argument
    // form did not fall through to the four-argument one.
    EXPECT_EQ(
        bridge->call(kAdmob, "initializeRewardedVideo", "(ILjava/lang/String;I)Z", {6, "unit", 60}, false),
        JavaValue(false));
    EXPECT_TRUE(
        logged("no method jp/co/velnari/ad/AdmobBridge.initializeRewardedVideo(ILjava/lang/String;I)Z"));
}

TEST_F(JavaBridge, ArgumentsThatDoNotMatchTheSignatureAreRefused) {
    // Shared by both handlers, so a single zero at the end proves that no refused call got through
    // to either.
    int handled = 0;
    bridge->registerMethod(kActivity, "playOpeningMovie", "(IFI)V", [&](const JavaCall&) {
        ++handled;
        return JavaValue();
    });
    bridge->registerMethod(kActivity, "initAdgRect", "(Ljava/lang/String;I)V", [&](const JavaCall&) {
        ++handled;
        return JavaValue();
    });
    struct Case {
        const char* method;
        const char* signature;
        JavaArgs args;
        const char* why;
    };
    // Types must match exactly, with no conversion. The literal 0.66 is a double and is refused
    // for F, while 0.66f is a float and fits; true is not taken as an int, and "4" is not parsed
    // into one. Argument numbers in the messages start at 1.
    const std::vector<Case> cases = {
        {"playOpeningMovie", "(IFI)V", {1, 0.66f}, "2 arguments given, the signature takes 3"},
        {"playOpeningMovie", "(IFI)V", {1, 0.66, 3}, "argument 2 is double, the signature wants F"},
        {"playOpeningMovie", "(IFI)V", {true, 0.66f, 3}, "argument 1 is boolean, the signature wants I"},
        {"initAdgRect", "(Ljava/lang/String;I)V", {87879, 4}, "argument 1 is int"},
        {"initAdgRect", "(Ljava/lang/String;I)V", {"87879", "4"}, "argument 2 is string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The string fallback comes back unchanged although both methods return V, so the fallback
        // itself is not held to the signature.
        EXPECT_EQ(bridge->call(kActivity, c.method, c.signature, c.args, "fallback"), JavaValue("fallback"));
        EXPECT_TRUE(logged(c.why));
    }
    EXPECT_EQ(handled, 0);
    // A null is a valid string argument.
    bridge->call(kActivity, "initAdgRect", "(Ljava/lang/String;I)V", {nullptr, 4});
    EXPECT_EQ(handled, 1);
}

TEST_F(JavaBridge, RegistrationRefusesMalformedSignatures) {
    auto h = [](const JavaCall&) { return JavaValue(); };
    // In order: empty, no parentheses, unclosed list, unknown type letter Q, class name without
    // its closing semicolon, no return type, something left over after the return type, and V used
    // as a parameter.
    for (const char* sig : {"", "I", "(I", "(Q)V", "(Ljava/lang/String)V", "()", "()VV", "(V)V"}) {
        SCOPED_TRACE(sig);
        EXPECT_FALSE(bridge->registerMethod(kActivity, "m", sig, h));
    }
    // A refused registration must not leave an empty class entry behind, or later misses would be
    // reported as a missing method instead of a missing class.
    EXPECT_FALSE(bridge->hasClass(kActivity));
    // A valid mix of forms: int array, object, long and double as parameters, and a String array
    // as the result.
    EXPECT_TRUE(bridge->registerMethod(kActivity, "m", "([ILjava/lang/Object;JD)[Ljava/lang/String;", h));
    EXPECT_TRUE(bridge->hasMethod(kActivity, "m", "([ILjava/lang/Object;JD)[Ljava/lang/String;"));
}

TEST_F(JavaBridge, ResultOfTheWrongTypeGivesFallback) {
    bridge->registerMethod(kActivity, "getVersionCode", "()I",
                           [](const JavaCall&) { return JavaValue("one"); });
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(0));
    EXPECT_TRUE(logged("answered \"one\", which the signature does not allow"));
}

TEST_F(JavaBridge, JavaExceptionIsDescribedClearedAndGivesFallback) {
    bridge->registerMethod(kActivity, "getVersionCode", "()I", [](const JavaCall&) {
        korrin2d::JavaBridge::throwJavaException("java.lang.IllegalStateException: no package");
        return JavaValue(5);
    });
    // The other way to raise a Java exception is a plain C++ throw. The explicit return type is
    // needed because a lambda without a return statement would be deduced as void.
    bridge->registerMethod(
        kActivity, "getDeviceManufacturer", "()Ljava/lang/String;",
        [](const JavaCall&) -> JavaValue { throw korrin2d::JavaException("java.lang.Error: x"); });
    // Neither the 5 from the handler nor the exception reaches the caller, who sees just the
    // fallback.
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(0));
    EXPECT_TRUE(logged("threw java.lang.IllegalStateException: no package (described and cleared)"));
    EXPECT_EQ(bridge->call(kActivity, "getDeviceManufacturer", "()Ljava/lang/String;", {}, ""),
              JavaValue(""));
    EXPECT_TRUE(logged("threw java.lang.Error: x"));
    // Nothing stays pending for the next call.
    bridge->registerMethod(kActivity, "isTablet", "()Z", [](const JavaCall&) { return JavaValue(false); });
    // Fallback and handler differ on purpose: false can only come from the handler, so the earlier
    // exceptions did not spoil this call.
    EXPECT_EQ(bridge->call(kActivity, "isTablet", "()Z", {}, true), JavaValue(false));
}

TEST_F(JavaBridge, RecordsCallsAndScriptsAnswers) {
    bridge->registerMethod(kActivity, "getVersionCode", "()I", [](const JavaCall&) { return JavaValue(1); });
    bridge->registerMethod(kActivity, "RequestLocalPush", "(ILjava/lang/String;Ljava/lang/String;)V",
                           [](const JavaCall&) { return JavaValue(); });
    bridge->setRecording(true);

    bridge->call(kActivity, "RequestLocalPush", "(ILjava/lang/String;Ljava/lang/String;)V",
                 {259200, "come back", "push_app_return"});
    auto calls = bridge->recordedCalls(kActivity, "RequestLocalPush");
    // Fatal on failure, because the lines below index element 0.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].signature, "(ILjava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(calls[0].args, (JavaArgs{259200, "come back", "push_app_return"}));
    EXPECT_EQ(calls[0].thread, std::this_thread::get_id());

    // A script takes precedence over the registered handler, which would answer 1.
    bridge->scriptAnswer(kActivity, "getVersionCode", 7);
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(7));
    bridge->scriptMissing(kActivity, "getVersionCode");
    EXPECT_FALSE(bridge->hasMethod(kActivity, "getVersionCode", "()I"));
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(0));
    // Dropping the script uncovers the registered handler again, so the answer returns to 1.
    bridge->clearScript(kActivity, "getVersionCode");
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(1));

    bridge->scriptMissingClass(kActivity);
    EXPECT_FALSE(bridge->hasClass(kActivity));
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(0));
    bridge->clearScripts();

    // A scripted answer makes a method exist without any registration; missing calls are not recorded.
    bridge->scriptAnswer("jp/co/velnari/game/FileUtil", "getPackageName", "jp.example");
    EXPECT_EQ(bridge->call("jp/co/velnari/game/FileUtil", "getPackageName", "()Ljava/lang/String;", {}),
              JavaValue("jp.example"));
    // Two of the five calls to getVersionCode met a method and three did not... the recorded ones
    // answered 7 and 1. The total of 4 adds RequestLocalPush and the scripted getPackageName.
    EXPECT_EQ(bridge->countCalls(kActivity, "getVersionCode"), 2u);
    EXPECT_EQ(bridge->recordedCalls().size(), 4u);
}

// Handlers run without the bridge's lock: calls from many threads run at once, and a handler may call the
// bridge again, while other threads register and unregister methods.
TEST_F(JavaBridge, ConcurrentCallsFromManyThreads) {
    std::atomic<int> inside{0};
    std::atomic<int> maxInside{0};
    bridge->registerMethod(kAdmob, "loadBanner", "(I)Z", [&](const JavaCall& c) {
        int now = ++inside;
        int seen = maxInside.load();
        // Raises maxInside to now unless it is already that high. A failed exchange reloads seen,
        // so the loop ends once this thread has stored its value or another has stored one at
        // least as large.
        while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
        }
        // Gives other threads a chance to enter the handler while this one is still inside.
        std::this_thread::yield();
        // Calls back into the bridge from within a handler. Were a plain mutex held while handlers
        // run, this line would deadlock.
        JavaValue inner =
            korrin2d::JavaBridge::getInstance()->call(kAdmob, "echo", "(I)I", {c.args[0].asInt()}, -1);
        --inside;
        return JavaValue(inner.asInt() == c.args[0].asInt());
    });
    bridge->registerMethod(kAdmob, "echo", "(I)I", [](const JavaCall& c) { return c.args[0]; });
    bridge->setRecording(true);

    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        // Arguments are t * 1000 + i with i below 200, so thread 3 sends 3000 to 3199 and no two
        // threads share a value; a mixed-up argument would make the echo comparison fail.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i)
                if (bridge->call(kAdmob, "loadBanner", "(I)Z", {t * 1000 + i}, false).asBool())
                    ++ok;
        });
    }
    // Adds and removes a method under another class, so the registry changes while the callers
    // look methods up.
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            bridge->registerMethod(kActivity, "tick", "()V", [](const JavaCall&) { return JavaValue(); });
            bridge->unregisterMethod(kActivity, "tick", "()V");
        }
    });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ok.load(), 8 * 200);
    EXPECT_EQ(bridge->countCalls(kAdmob, "loadBanner"), 1600u);
    // Each loadBanner call makes one nested echo call, so both counts are 8 * 200 = 1600.
    EXPECT_EQ(bridge->countCalls(kAdmob, "echo"), 1600u);
}

// The trace observer sees each call that reaches a method, on the calling thread, through both entries; a
// refused or missing call reaches none. Calls answer as without it.
TEST_F(JavaBridge, CallObserverSeesEveryCallThatReachesAMethod) {
    bridge->registerMethod(kAdmob, "echo", "(I)I", [](const JavaCall& c) { return c.args[0]; });
    // The observer runs on whichever thread makes the call, so seen needs its own lock.
    std::mutex mutex;
    std::vector<JavaCall> seen;
    bridge->setCallObserver([&](const JavaCall& call) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(call);
    });
    EXPECT_EQ(bridge->call(kAdmob, "echo", "(I)I", {5}, -1), JavaValue(5));
    EXPECT_EQ(bridge->call(kAdmob, "echo", "(I)I", {"five"}, -1), JavaValue(-1));  // refused
    EXPECT_EQ(bridge->call(kAdmob, "absent", "()V", {}, -1), JavaValue(-1));       // missing
    std::thread other([&] { EXPECT_EQ(bridge->call(kAdmob, "echo", "(I)I", {7}, -1), JavaValue(7)); });
    // The id must be read before join(), after which the thread object no longer has one.
    std::thread::id otherId = other.get_id();
    // Joining here also fixes the order of the entries in seen: 5, then 7, then the scripted call.
    other.join();
    bridge->reset();  // keeps the observer
    bridge->scriptAnswer(kActivity, "getVersionCode", 3);
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(3));

    // An empty function removes the observer. Since reset() keeps it, leaving it installed would
    // let later calls use the local mutex and seen after they are gone.
    bridge->setCallObserver({});
    EXPECT_EQ(bridge->call(kActivity, "getVersionCode", "()I", {}, 0), JavaValue(3));
    // The calls with 5 and 7 and the first scripted one. A scripted answer counts as reaching a
    // method; the last call came after the removal.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "echo");
    EXPECT_EQ(seen[0].args, JavaArgs{5});
    EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
    EXPECT_EQ(seen[1].thread, otherId);
    EXPECT_EQ(seen[2].classPath, kActivity);
    EXPECT_EQ(seen[2].signature, "()I");
}

// Installing and removing the observer while other threads call is safe (run under the thread sanitizer).
TEST_F(JavaBridge, CallObserverCanChangeWhileThreadsCall) {
    bridge->registerMethod(kAdmob, "echo", "(I)I", [](const JavaCall& c) { return c.args[0]; });
    std::atomic<int> observed{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i)
                EXPECT_EQ(bridge->call(kAdmob, "echo", "(I)I", {t + i}, -1).asInt(), t + i);
        });
    }
    std::thread toggler([&] {
        while (!stop.load()) {
            bridge->setCallObserver([&](const JavaCall&) { ++observed; });
            // Each round ends with a removal, so no observer referring to the local counter is
            // left once the toggler has been joined.
            bridge->setCallObserver({});
        }
    });
    for (auto& th : threads)
        th.join();
    // Set only after the callers have finished, so the observer keeps changing for as long as they
    // run.
    stop = true;
    toggler.join();
    // Only an upper bound is possible: 4 * 300 = 1200 calls are made, and timing decides how many
    // of them meet an installed observer. More would mean that a call was observed twice.
    EXPECT_LE(observed.load(), 1200);
}

}  // namespace
