/*
 * Checks that tracing a secure string shows the method and the key but puts a marker in place of
 * the value. A stub method on the shared Java bridge is called once while a tracer is alive, and
 * the collected text is then searched.
 */
#include "simulator/Tracer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "korrin2d/platform/JavaBridge.h"

TEST(Tracer, ASecureStringValueIsNeverWritten) {
    korrin2d::JavaBridge* bridge = korrin2d::JavaBridge::getInstance();
    bridge->reset();
    bridge->registerMethod("jp/co/velnari/game/FileUtil", "putSecureString",
                           "(Ljava/lang/String;Ljava/lang/String;)Z",
                           [](const korrin2d::JavaCall&) { return korrin2d::JavaValue(true); });
    std::ostringstream out;
    {
        // The block ends the tracer's life before the bridge is reset and the text is read.
        simulator::Tracer tracer(out);
        bridge->call("jp/co/velnari/game/FileUtil", "putSecureString",
                     "(Ljava/lang/String;Ljava/lang/String;)Z",
                     {korrin2d::JavaValue(std::string("transfer_user_input_pass")),
                      korrin2d::JavaValue(std::string("secret_01"))});
    }
    bridge->reset();
    const std::string text = out.str();
    EXPECT_NE(text.find("putSecureString"), std::string::npos) << text;
    EXPECT_NE(text.find("transfer_user_input_pass"), std::string::npos) << text;
    EXPECT_NE(text.find("<hidden>"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret_01"), std::string::npos) << text;
}
