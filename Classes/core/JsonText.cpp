/*
 * Turns a text into a JSON document in stages: byte checks first, then a parse whose events pass
 * through a depth counter into a private document. Only a complete parse reaches the caller's
 * document, by a swap at the end. Each refusal returns early with its reason.
 */
#include "core/JsonText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstdint>

#include "core/Utility.h"

namespace {

// Passes the reader's events on to the document and refuses to go deeper than the bound.
class BoundedHandler {
public:
    BoundedHandler(rapidjson::Document& document, unsigned maxDepth) : doc(document), limit(maxDepth) {}

    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return enter() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --depth;
        return doc.EndObject(members);
    }
    bool StartArray() { return enter() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --depth;
        return doc.EndArray(elements);
    }

    bool tooDeep = false;

private:
    bool enter() {
        // Counts the level before it is opened: with a limit of 2, [[1]] passes and the third
        // bracket of [[[1]]] is refused. A limit of 0 admits only a bare value such as 5.
        // Returning false makes the reader stop with an error.
        if (++depth > limit) {
            tooDeep = true;
            return false;
        }
        return true;
    }

    rapidjson::Document& doc;
    unsigned limit;
    unsigned depth = 0;
};

}  // namespace

JsonTextResult parseJsonText(const std::string& text, unsigned maxDepth, rapidjson::Document& into) {
    JsonTextResult result;
    // The stream used below ends at the first NUL, so without this check the parser would see only
    // the part before it.
    if (text.find('\0') != std::string::npos) {
        result.reason = "NUL byte in the text";
        return result;
    }
    // Checked here, before the parser sees the text: the JSON library's own check reads past the end of a
    // sequence cut short at the end of the text.
    if (!isValidUtf8(text)) {
        result.reason = "the text is not UTF-8";
        return result;
    }
    rapidjson::Document parsed;
    rapidjson::ParseResult outcome;
    bool tooDeep = false;
    // Populate() hands over its own document as the event target and takes the finished root value
    // only if this returns true.
    auto generator = [&](rapidjson::Document& target) {
        BoundedHandler handler(target, maxDepth);
        rapidjson::StringStream stream(text.c_str());
        rapidjson::Reader reader;
        outcome = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
        tooDeep = handler.tooDeep;
        return !outcome.IsError();
    };
    parsed.Populate(generator);
    if (outcome.IsError()) {
        // A refusal by the handler reaches the reader's result only as a general termination
        // error, so the flag is what supplies the real reason.
        result.reason = tooDeep ? "nested too deeply" : rapidjson::GetParseError_En(outcome.Code());
        result.offset = outcome.Offset();
        return result;
    }
    // The swap also exchanges the allocators, so the values stay with the memory they live in;
    // what the caller's document held before is freed with the local one.
    into.Swap(parsed);
    result.ok = true;
    return result;
}
