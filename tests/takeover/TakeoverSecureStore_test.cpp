/*
 * Checks where the password and the transfer id end up: in the protected storage of the Java host,
 * or in the plain user-defaults store when the protected one cannot be used. The fixture installs
 * the host with a chosen storage behaviour, and each test looks into both places after calling
 * TakeoverUtils. A restart needs a new install() before the next access. The tests also check that
 * the values do not appear in the log and that a Java exception counts as a failure.
 */
#include "takeover/TakeoverSecureStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/CoreTestWorld.h"
#include "java/JavaHost.h"
#include "korrin2d/files/FileUtils.h"
#include "korrin2d/storage/UserDefault.h"
#include "takeover/TakeoverUtils.h"

namespace {

using Storage = javahost::FileUtil::SecureStorage;

class TakeoverSecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { install(Storage::Available); }
    void TearDown() override { javahost::JavaHost::getInstance()->uninstall(); }

    // Installs the host on the current writable path and then sets the storage behaviour, so it
    // must run again after a restart, above all when the path has changed.
    void install(Storage storage) {
        javahost::JavaHost::getInstance()->install(host::HostSettings(),
                                                   korrin2d::FileUtils::getInstance()->getWritablePath());
        setStorage(storage);
    }
    void setStorage(Storage storage) {
        javahost::FileUtil& fileUtil = javahost::JavaHost::getInstance()->fileUtil();
        // Reads the whole behaviour and changes one member, so that the other settings of the host
        // stay as they were.
        javahost::FileUtil::Behaviour b = fileUtil.behaviour();
        b.secureStorage = storage;
        fileUtil.setBehaviour(b);
    }
    std::string secure(const std::string& name) {
        for (const auto& entry : javahost::JavaHost::getInstance()->fileUtil().secureStrings())
            if (entry.first == name)
                return entry.second;
        return "<none>";
    }
    korrin2d::UserDefault* store() { return korrin2d::UserDefault::getInstance(); }
    // Asks hasKey() first, because an empty default would look the same as a stored empty string.
    std::string plain(const char* key) {
        return store()->hasKey(key) ? store()->getStringForKey(key, "") : std::string("<none>");
    }

    CoreTestWorld world;
};

// One row: the storage's behaviour, the state before, the operation, and what both stores and the
// log must show afterwards. The read column is compared only in rows that read.
struct Case {
    Storage storage;
    bool plainCopy;  // the user-defaults store holds "old_value1" before the operation
    bool write;      // setX("new_value1"), else getX()
    std::string read;
    std::string secureAfter;
    std::string plainAfter;
    bool fallbackLogged;
};

}  // namespace

TEST_F(TakeoverSecureStoreTest, WritesAndReadsGoToTheProtectedStorageOrFallBack) {
    const Case cases[] = {
        {Storage::Available, false, true, "", "new_value1", "<none>", false},
        {Storage::Available, true, true, "", "new_value1", "<none>", false},
        {Storage::Refuses, false, true, "", "<none>", "new_value1", true},
        {Storage::Missing, true, true, "", "<none>", "new_value1", true},
        {Storage::Lost, false, true, "", "new_value1", "<none>", false},
        {Storage::Available, true, false, "old_value1", "old_value1", "<none>", false},
        {Storage::Available, false, false, "", "<none>", "<none>", false},
        {Storage::Refuses, true, false, "old_value1", "<none>", "old_value1", true},
        {Storage::Missing, true, false, "old_value1", "<none>", "old_value1", true},
        {Storage::Missing, false, false, "", "<none>", "<none>", false},
        {Storage::Lost, false, false, "", "<none>", "<none>", false},
    };
    // Both keys must follow the same rules, so each row runs once for the password and once for
    // the transfer id.
    for (const char* key : {TakeoverUtils::kUserInputPasswordKey, TakeoverUtils::kTransferIdKey}) {
        const bool password = std::string(key) == TakeoverUtils::kUserInputPasswordKey;
        int index = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(key) + " case " + std::to_string(index++));
            // A fresh path empties the stores of the row before, and the restart lets the fallback
            // message be logged again. The host can be installed only after that, since it is
            // given the new path.
            ASSERT_TRUE(world.harness.restartWithFreshWritablePath());
            install(c.storage);
            world.harness.log().clear();
            if (c.plainCopy)
                store()->setStringForKey(key, "old_value1");
            if (c.write) {
                password ? TakeoverUtils::setUserInputPassword("new_value1")
                         : TakeoverUtils::setTransferId("new_value1");
            } else {
                EXPECT_EQ(password ? TakeoverUtils::getUserInputPassword() : TakeoverUtils::getTransferId(),
                          c.read);
            }
            EXPECT_EQ(secure(key), c.secureAfter);
            EXPECT_EQ(plain(key), c.plainAfter);
            EXPECT_EQ(world.harness.log().count("the protected storage is not available"),
                      c.fallbackLogged ? 1u : 0u);
            // Both old_value1 and new_value1 end this way, so one check covers them.
            EXPECT_FALSE(world.harness.log().contains("_value1"));
        }
    }
}

// Three calls fall back but leave one message, across both keys. The restart makes it a new
// process, so the count rises to 2; the log itself is kept over the restart.
TEST_F(TakeoverSecureStoreTest, TheFallbackLogsOncePerProcess) {
    setStorage(Storage::Refuses);
    TakeoverUtils::setUserInputPassword("abc_123");
    TakeoverUtils::setTransferId("abc_123:abc_123");
    EXPECT_EQ(TakeoverUtils::getUserInputPassword(), "abc_123");
    EXPECT_EQ(world.harness.log().count("the protected storage is not available"), 1u);
    ASSERT_TRUE(world.harness.restart());
    install(Storage::Refuses);
    TakeoverUtils::setUserInputPassword("abc_123");
    EXPECT_EQ(world.harness.log().count("the protected storage is not available"), 2u);
    EXPECT_FALSE(world.harness.log().contains("abc_123"));
}

TEST_F(TakeoverSecureStoreTest, ValuesSurviveARestartAndLeaveTheStoreFile) {
    TakeoverUtils::setUserInputPassword("secret_01");
    TakeoverUtils::setTransferId("alice_01:secret_01");
    // Writes the plain store to its file before the restart, so the new process sees what was
    // really saved.
    store()->flush();
    ASSERT_TRUE(world.harness.restart());
    install(Storage::Available);
    EXPECT_EQ(TakeoverUtils::getUserInputPassword(), "secret_01");
    EXPECT_EQ(TakeoverUtils::getTransferId(), "alice_01:secret_01");
    // The one-time reset empties the pending restore's text through the same road.
    store()->setIntegerForKey(TakeoverUtils::kAlreadyResetKey, 0);
    EXPECT_TRUE(TakeoverUtils::resetOldIds());
    // Emptying the text removes the entry altogether, and no empty copy appears in the plain
    // store.
    EXPECT_EQ(secure(TakeoverUtils::kTransferIdKey), "<none>");
    EXPECT_FALSE(store()->hasKey(TakeoverUtils::kTransferIdKey));
}

// The scripted methods throw and still return true or "x". The exception has to win: both calls
// report false, and get() leaves the caller's string as it was.
TEST_F(TakeoverSecureStoreTest, AThrownExceptionCountsAsNoAnswer) {
    korrin2d::JavaBridge* bridge = korrin2d::JavaBridge::getInstance();
    bridge->scriptHandler(javahost::FileUtil::kClassPath, "putSecureString", [](const korrin2d::JavaCall&) {
        korrin2d::JavaBridge::throwJavaException("java.security.KeyStoreException: no key");
        return korrin2d::JavaValue(true);
    });
    bridge->scriptHandler(javahost::FileUtil::kClassPath, "getSecureString", [](const korrin2d::JavaCall&) {
        korrin2d::JavaBridge::throwJavaException("java.security.KeyStoreException: no key");
        return korrin2d::JavaValue(std::string("x"));
    });
    EXPECT_FALSE(TakeoverSecureStore::put("k", "v"));
    std::string value = "unchanged";
    EXPECT_FALSE(TakeoverSecureStore::get("k", value));
    EXPECT_EQ(value, "unchanged");
    // Removes the scripted answers, so that later calls reach the host's own methods again.
    bridge->clearScripts();
}
