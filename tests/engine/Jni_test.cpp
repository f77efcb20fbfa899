/*
 * Checks the JNI-style layer, JavaVM, JNIEnv and JniHelper, which looks up and calls methods
 * registered as lambdas in the same JavaBridge. The usual path is to register a handler, fill a
 * JniMethodInfo through getStaticMethodInfo, call through its env, then delete the references
 * obtained. The layer counts live references, string buffers, invalid uses and calls made with an
 * exception pending, and the tests read those counters to find leaks and misuse. Environments
 * belong to threads, so several tests start short-lived threads.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "korrin2d/base/Log.h"
#include "korrin2d/platform/JavaBridge.h"
#include "korrin2d/platform/JniHelper.h"
#include "korrin2d/platform/jni.h"

using korrin2d::JavaArgs;
using korrin2d::JavaCall;
using korrin2d::JavaValue;
using korrin2d::JniHelper;
using korrin2d::JniMethodInfo;

namespace {

const char* const kActivity = "jp/co/velnari/game/MainActivity";
const char* const kFileUtil = "jp/co/velnari/game/FileUtil";

class Jni : public ::testing::Test {
protected:
    void SetUp() override {
        bridge()->reset();
        korrin2d::jni::resetCounters();
        // The sink captures this and may run on another thread, so pushes are locked here and
        // TearDown removes the sink before the fixture dies.
        korrin2d::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _logs.push_back(line);
        });
        // Baselines for expectRefsBalanced(): tests compare against the counts at the start
        // instead of assuming zero.
        refsAtStart = korrin2d::jni::liveLocalRefs();
        charsAtStart = korrin2d::jni::liveStringChars();
    }
    void TearDown() override {
        korrin2d::setLogSink(nullptr);
        bridge()->reset();
    }
    static korrin2d::JavaBridge* bridge() { return korrin2d::JavaBridge::getInstance(); }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& l : _logs)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Tests call this themselves, since TearDown does not, so it can also be used midway, as soon
    // as the references should be gone.
    void expectRefsBalanced() {
        EXPECT_EQ(korrin2d::jni::liveLocalRefs(), refsAtStart);
        EXPECT_EQ(korrin2d::jni::liveStringChars(), charsAtStart);
    }

    int refsAtStart = 0;
    int charsAtStart = 0;

private:
    std::mutex _mutex;
    std::vector<std::string> _logs;
};

// The shape of the system's wrappers: look up, convert, call, convert back, delete what was made.
std::string callStringWrapper(const char* classPath, const char* method, const char* text) {
    // On success the look-up fills in the environment, the method id and a local reference to the
    // class, which the caller has to delete. On failure there is nothing to delete and the
    // function returns an empty string.
    JniMethodInfo t;
    std::string out;
    if (JniHelper::getStaticMethodInfo(t, classPath, method, "(Ljava/lang/String;)Ljava/lang/String;")) {
        jstring arg = t.env->NewStringUTF(text);
        auto result = static_cast<jstring>(t.env->CallStaticObjectMethod(t.classID, t.methodID, arg));
        // The text is copied into out before the result reference is deleted, because the
        // conversion needs a live reference.
        out = JniHelper::jstring2string(result);
        t.env->DeleteLocalRef(arg);
        t.env->DeleteLocalRef(result);
        t.env->DeleteLocalRef(t.classID);
    }
    return out;
}

TEST_F(Jni, ThreadsGetEnvironmentsOnlyAfterAttaching) {
    // Uses a new thread because the test's own thread may already be attached, and the first check
    // needs one that is not.
    std::thread([] {
        JavaVM* vm = korrin2d::jni::getJavaVM();
        // A non-null start value, so the null check below proves that GetEnv wrote to it.
        void* env = reinterpret_cast<void*>(1);
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_EDETACHED);
        EXPECT_EQ(env, nullptr);
        // An unsupported version is reported as such even though the thread is also detached.
        EXPECT_EQ(vm->GetEnv(&env, 0x00090009), JNI_EVERSION);

        JNIEnv* attached = nullptr;
        ASSERT_EQ(vm->AttachCurrentThread(&attached, nullptr), JNI_OK);
        ASSERT_NE(attached, nullptr);
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_OK);
        EXPECT_EQ(env, attached);
        EXPECT_EQ(JniHelper::getEnv(), attached);

        EXPECT_EQ(vm->DetachCurrentThread(), JNI_OK);
        EXPECT_EQ(vm->GetEnv(&env, JNI_VERSION_1_4), JNI_EDETACHED);
        // JniHelper attaches a thread that needs it.
        EXPECT_EQ(JniHelper::getEnv(), attached);
        // getEnv() attached the thread again just above and gave back the same environment pointer
        // as before, so the thread is detached once more before it ends.
        vm->DetachCurrentThread();
    }).join();

    // Each thread has its own environment, and one thread's environment is refused on another.
    JNIEnv* mine = JniHelper::getEnv();
    JNIEnv* theirs = nullptr;
    std::thread([&] { theirs = JniHelper::getEnv(); }).join();
    EXPECT_NE(mine, theirs);
    // Registering a method makes the class exist, so the null from FindClass below can only come
    // from using the wrong thread's environment.
    bridge()->registerMethod(kActivity, "showAidExit", "()V", [](const JavaCall&) { return JavaValue(); });
    std::thread([&] { EXPECT_EQ(mine->FindClass(kActivity), nullptr); }).join();
    EXPECT_TRUE(logged("JNIEnv::FindClass refused: this environment belongs to another thread"));
}

TEST_F(Jni, WrapperCallConvertsStringsAndLeavesNoReferences) {
    bridge()->registerMethod(kFileUtil, "upper", "(Ljava/lang/String;)Ljava/lang/String;",
                             [](const JavaCall& c) {
                                 std::string s = c.args[0].asString();
                                 // toupper() is undefined for negative values other than EOF, and
                                 // char may be signed, hence the cast to unsigned char first.
                                 for (char& ch : s)
                                     ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
                                 return JavaValue(s);
                             });
    EXPECT_EQ(callStringWrapper(kFileUtil, "upper", "abc"), "ABC");
    expectRefsBalanced();
    EXPECT_EQ(korrin2d::jni::invalidReferenceUses(), 0);

    // A wrapper that forgets the class reference shows in the count.
    JniMethodInfo t;
    ASSERT_TRUE(
        JniHelper::getStaticMethodInfo(t, kFileUtil, "upper", "(Ljava/lang/String;)Ljava/lang/String;"));
    // Exactly one more than at the start: the class reference counts, while the method id is not a
    // reference and needs no deletion.
    EXPECT_EQ(korrin2d::jni::liveLocalRefs(), refsAtStart + 1);
    t.env->DeleteLocalRef(t.classID);
    expectRefsBalanced();
}

TEST_F(Jni, FailedLookupReturnsFalseLogsAndLeavesNothingPending) {
    bridge()->registerMethod(kActivity, "getVersionCode", "()I",
                             [](const JavaCall&) { return JavaValue(1); });
    JniMethodInfo t;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(t, "jp/co/velnari/game/PermissionActivity",
                                                "getStoragePermission", "()Z"));
    EXPECT_TRUE(
        logged("JniHelper::getStaticMethodInfo failed to find class jp/co/velnari/game/PermissionActivity"));
    // Here the class is found and only the signature differs, ()Z against the registered ()I. The
    // balance check below shows that the class reference taken on the way is given back when the
    // method step fails.
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(t, kActivity, "getVersionCode", "()Z"));
    EXPECT_TRUE(
        logged("failed to find static method id of jp/co/velnari/game/MainActivity.getVersionCode()Z"));
    // A failed look-up leaves env null, which is why the environment is fetched separately below.
    EXPECT_EQ(t.env, nullptr);
    JNIEnv* env = JniHelper::getEnv();
    // Unlike a bare FindClass, the helper clears the exception its failed look-up raised, so
    // callers need only test the returned bool.
    EXPECT_FALSE(env->ExceptionCheck());
    expectRefsBalanced();
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0);
}

// The raw interface keeps a failed look-up's exception pending, as the phone does; it is reported and
// cleared by ExceptionDescribe, and calls made while it is pending are counted.
TEST_F(Jni, FailedFindClassLeavesAnExceptionUntilCleared) {
    JNIEnv* env = JniHelper::getEnv();
    EXPECT_EQ(env->FindClass(kActivity), nullptr);
    EXPECT_TRUE(env->ExceptionCheck());
    jstring s = env->NewStringUTF("x");  // a call with the exception pending
    // The call is counted, yet it still returns a string reference that has to be deleted.
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 1);
    env->DeleteLocalRef(s);  // allowed while pending
    env->ExceptionDescribe();
    EXPECT_TRUE(
        logged("JNIEnv::ExceptionDescribe java.lang.NoClassDefFoundError: jp/co/velnari/game/MainActivity"));
    EXPECT_FALSE(env->ExceptionCheck());
    // Still 1: checking, describing and deleting a local reference are allowed with an exception
    // pending and add nothing.
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 1);
    expectRefsBalanced();
}

TEST_F(Jni, ExceptionThrownByTheJavaSideIsPendingAfterTheCall) {
    bridge()->registerMethod(kActivity, "isTablet", "()Z", [](const JavaCall&) {
        korrin2d::JavaBridge::throwJavaException("java.lang.SecurityException: denied");
        return JavaValue(true);
    });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kActivity, "isTablet", "()Z"));
    // The handler's true is dropped and the caller gets zero, which looks like an ordinary false.
    // Only ExceptionCheck tells the two apart, whereas JavaBridge::call would have cleared the
    // exception and used a fallback.
    EXPECT_EQ(t.env->CallStaticBooleanMethod(t.classID, t.methodID), JNI_FALSE);
    ASSERT_TRUE(t.env->ExceptionCheck());
    t.env->ExceptionDescribe();
    t.env->ExceptionClear();
    EXPECT_TRUE(logged("java.lang.SecurityException: denied"));
    EXPECT_FALSE(t.env->ExceptionCheck());
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(korrin2d::jni::callsWithPendingException(), 0);
}

// Variable arguments are read by the signature: int and boolean promoted to int, float to double.
TEST_F(Jni, ArgumentsAreReadBySignature) {
    JavaCall seen;
    // Registered for both methods. It copies the call into seen, so the arguments can be examined
    // after the call has returned.
    auto record = [&](const JavaCall& c) {
        seen = c;
        return JavaValue(true);
    };
    bridge()->registerMethod(kActivity, "playOpeningMovie", "(IFI)V", record);
    bridge()->registerMethod("jp/co/velnari/ad/AdGenerationBridge", "initializeBanner",
                             "(ILjava/lang/String;IIIDZ)Z", record);

    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kActivity, "playOpeningMovie", "(IFI)V"));
    // C++ passes 0.66f through variable arguments as a double. The F in the signature makes the
    // layer read a double and narrow it back to float, which is why the comparison below uses
    // 0.66f.
    t.env->CallStaticVoidMethod(t.classID, t.methodID, 1, 0.66f, 3);
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(seen.args, (JavaArgs{1, 0.66f, 3}));

    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, "jp/co/velnari/ad/AdGenerationBridge", "initializeBanner",
                                               "(ILjava/lang/String;IIIDZ)Z"));
    jstring unit = t.env->NewStringUTF("unit-1");
    jboolean preload = JNI_TRUE;
    // Read against (ILjava/lang/String;IIIDZ)Z: 1 is the int, unit becomes its text, 0, 320 and 50
    // are the three ints, 1.0 stays a double, and preload arrives as an int and is turned into
    // true.
    EXPECT_EQ(t.env->CallStaticBooleanMethod(t.classID, t.methodID, 1, unit, 0, 320, 50, 1.0, preload),
              JNI_TRUE);
    EXPECT_EQ(seen.args, (JavaArgs{1, "unit-1", 0, 320, 50, 1.0, true}));
    EXPECT_EQ(seen.thread, std::this_thread::get_id());

    // A deleted string passed as an argument is refused, not read.
    t.env->DeleteLocalRef(unit);
    // Emptied so that the check on args below proves the handler was not run again.
    seen = JavaCall();
    EXPECT_EQ(t.env->CallStaticBooleanMethod(t.classID, t.methodID, 1, unit, 0, 320, 50, 1.0, preload),
              JNI_FALSE);
    EXPECT_TRUE(seen.args.empty());
    EXPECT_TRUE(logged("argument 2 is not a live string reference"));
    t.env->DeleteLocalRef(t.classID);
    expectRefsBalanced();
}

TEST_F(Jni, CallOfTheWrongResultKindIsRefused) {
    int calls = 0;
    bridge()->registerMethod(kActivity, "showAidExit", "()V", [&](const JavaCall&) {
        ++calls;
        return JavaValue();
    });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kActivity, "showAidExit", "()V"));
    // A refused call returns the zero of its own kind, here 0 and then a null reference, without
    // running the handler.
    EXPECT_EQ(t.env->CallStaticIntMethod(t.classID, t.methodID), 0);
    EXPECT_EQ(t.env->CallStaticObjectMethod(t.classID, t.methodID), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged(
        "CallStaticIntMethod jp/co/velnari/game/MainActivity.showAidExit()V refused: the method returns V"));
    // The refusals did not harm the method id; the matching call form still works with it.
    t.env->CallStaticVoidMethod(t.classID, t.methodID);
    EXPECT_EQ(calls, 1);
    t.env->DeleteLocalRef(t.classID);
    expectRefsBalanced();
}

// A boolean counts as true only when it is exactly 1 on the native side, so the raw byte passes through.
TEST_F(Jni, BooleanResultPassesTheRawByte) {
    bridge()->registerMethod(kActivity, "isTablet", "()Z", [](const JavaCall&) { return JavaValue(2); });
    JniMethodInfo t;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(t, kActivity, "isTablet", "()Z"));
    // The 2 is not reduced to JNI_TRUE. Native code that tests result == JNI_TRUE takes it as
    // false, while a plain if (result) takes it as true.
    EXPECT_EQ(t.env->CallStaticBooleanMethod(t.classID, t.methodID), 2);
    t.env->DeleteLocalRef(t.classID);
}

TEST_F(Jni, DoubleDeleteAndStaleBuffersAreCaughtNotFreedTwice) {
    JNIEnv* env = JniHelper::getEnv();
    jstring s = env->NewStringUTF("text");
    const char* chars = env->GetStringUTFChars(s, nullptr);
    EXPECT_STREQ(chars, "text");
    // The length is in bytes of the encoded text, without the terminating zero.
    EXPECT_EQ(env->GetStringUTFLength(s), 4);
    EXPECT_EQ(korrin2d::jni::liveStringChars(), charsAtStart + 1);
    env->ReleaseStringUTFChars(s, chars);
    env->ReleaseStringUTFChars(s, chars);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(s);
    // One for the second release and one for the second delete; the first of each was valid.
    EXPECT_EQ(korrin2d::jni::invalidReferenceUses(), 2);
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
    // Also shows that the repeated release and delete did not push the live counts below where
    // they started.
    expectRefsBalanced();
}

}  // namespace
