// The save-data transfer's keys in the user-defaults store: the request state and ID text carried across
// restarts, the restore outcome, the registration flag, the typed ID and password, the install id and the
// incoming transfer's id, and the one-line save payload written for a registration and read back on a
// restore. All static; main thread only.
#pragma once

#include <string>
#include <vector>

class TakeoverUtils {
public:
    static constexpr const char* kUuidKey = "uuid_id";
    static constexpr const char* kTempUuidKey = "temp_uuid_id";
    static constexpr const char* kTransferIdKey = "transfer_id";
    static constexpr const char* kTransferStateKey = "transfer_state";
    static constexpr const char* kTransferResultKey = "takeover_transfer_result";
    static constexpr const char* kRegistKey = "is_takeover_regist";
    static constexpr const char* kUserInputIdKey = "transfer_user_input_id";
    static constexpr const char* kUserInputPasswordKey = "transfer_user_input_pass";
    static constexpr const char* kPayloadKey = "takeover_payload";
    static constexpr const char* kAlreadyResetKey = "already_reset_old_transfer_id";
    static constexpr const char* kSelectedLanguageKey = "selected_lang_at_take_over";

    // The payload line: the progress, economy, home-screen, ad and review keys, TAB-separated.
    static std::string createPayloadData();
    // Restores a line written by createPayloadData (with or without its optional blocks). A line of any
    // other length, or with a number field that is not a decimal int, restores nothing and gives false.
    static bool parsePayloadData(const std::string& line, bool differentMarket);
    static void setPayloadData(const std::string& line);
    static std::string getPayloadData();

    static std::string getUUID();
    static std::string getTempUUID();
    static void updateUUID();

    // The id under which the transfer server knows this app (a deployment setting, HostConfig).
    static std::string getAppId();

    static void setTransferState(int state);
    static int getTransferState();
    static void setTransferResult(int result);
    static int getTransferResult();
    static void setRegistStatus(bool registered);
    static bool isAlreadyRegist();
    static void setTransferId(const std::string& idText);
    static std::string getTransferId();
    static void setUserInputId(const std::string& id);
    static std::string getUserInputId();
    static void setUserInputPassword(const std::string& password);
    static std::string getUserInputPassword();

    // The one-time reset of the ids kept by older app versions; true when it ran.
    static bool resetOldIds();
    static void setAlreadyResetOldTransferId(bool done);

    // The field counts of a full line and of the two shorter forms accepted on restore.
    static size_t payloadFieldCount();
    static size_t payloadFieldCountWithoutBlocks();
    static size_t payloadFieldCountWithBlockA();

private:
    TakeoverUtils() = delete;
};
