// Placeholder until the transfer protocol lands; see TakeoverNetwork.h.
#include "stubs/TakeoverNetwork.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

// The writer escapes quotes and control characters in the values. A null argument becomes an empty
// string, so both keys are present in every body.
std::string TakeoverNetwork::createReqDataForOptout(const char* appName, const char* adid) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("os");
    writer.String("android");
    writer.Key("app_name");
    writer.String(appName ? appName : "");
    writer.Key("adid");
    writer.String(adid ? adid : "");
    writer.EndObject();
    // The text is copied into the returned string before the buffer is destroyed.
    return buffer.GetString();
}
