// The system's settings view: shipped values until a host fills it, and the one-off setters that go
// through it.
#include "core/HostConfig.h"

#include <gtest/gtest.h>

#include "core/AppConfig.h"
#include "core/NtpManager.h"

namespace {

// The settings are static and outlive a test. TearDown puts the shipped ones back, or the local
// addresses filled in below would reach later tests in the same process.
class HostConfigTest : public ::testing::Test {
protected:
    void TearDown() override { HostConfig::restoreShipped(); }
};

TEST_F(HostConfigTest, ReadsTheShippedValuesUntilAHostFillsIt) {
    HostConfig::restoreShipped();
    EXPECT_EQ(HostConfig::appId(), "sorelune");
    EXPECT_EQ(HostConfig::supportAddress(), "support@sorelune.example");
    EXPECT_EQ(HostConfig::staticHostUrl(), AppConfig::kDefaultHostUrl);
    EXPECT_EQ(AppConfig::getHostUrl(), AppConfig::kDefaultHostUrl);
    EXPECT_EQ(NtpManager::getTimeServiceHost(), NtpManager::kDefaultTimeServiceHost);
    EXPECT_FALSE(HostConfig::gamesPageUrl().empty());
    EXPECT_FALSE(HostConfig::copyrightLine().empty());
    EXPECT_FALSE(HostConfig::transferServerUrl().empty());
    EXPECT_FALSE(HostConfig::optoutApiUrl().empty());
}

TEST_F(HostConfigTest, TheHostsValuesAndTheSettersMeetInOnePlace) {
    // Starting from the shipped values means that the fields not assigned here keep sensible
    // contents when the whole set is filled in.
    HostConfig::Values v = HostConfig::shipped();
    v.staticHostUrl = "http://127.0.0.1:4000";
    v.timeServiceUrl = "http://127.0.0.1:4001/";
    v.transferServerUrl = "http://127.0.0.1:4002";
    HostConfig::fill(v);
    EXPECT_EQ(AppConfig::getHostUrl(), "http://127.0.0.1:4000");
    EXPECT_EQ(AppConfig::getConfigUrl(), std::string("http://127.0.0.1:4000") + AppConfig::kConfigPath);
    // The time service is given as a URL but read as host and port: the scheme and the closing
    // slash are gone.
    EXPECT_EQ(NtpManager::getTimeServiceHost(), "127.0.0.1:4001");
    EXPECT_EQ(HostConfig::transferServerUrl(), "http://127.0.0.1:4002");

    AppConfig::setHostUrl("http://127.0.0.1:5000");
    NtpManager::setTimeServiceHost("https://time.example:8443/");
    EXPECT_EQ(HostConfig::staticHostUrl(), "http://127.0.0.1:5000");
    EXPECT_EQ(HostConfig::timeServiceUrl(), "time.example:8443");
    EXPECT_EQ(HostConfig::transferServerUrl(), "http://127.0.0.1:4002");  // the rest untouched
}

}  // namespace
