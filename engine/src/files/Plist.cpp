/*
 * Turns property-list XML into a Value tree and a Value tree back into XML. Reading is a single
 * forward pass by recursive descent: parseDocument reads the root tag, parseValue chooses by
 * element name, and parseDict and parseArray call parseValue again for their children. These steps
 * share one cursor into the text and one error message, and each returns false on failure so that
 * the whole call chain unwinds at once. Writing shares no state with reading: writeValue walks the
 * tree recursively and appends to one output string.
 */
#include "files/Plist_internal.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstring>
#include <system_error>

namespace korrin2d {

namespace {

class Parser {
public:
    explicit Parser(const std::string& text) : _s(text) {}

    // Accepts either a plist wrapper or a bare value as the root. An empty wrapper leaves *root as
    // the caller passed it, which is why Plist::parse hands in a fresh Value.
    bool parseDocument(Value* root) {
        // A UTF-8 byte order mark is allowed in front of the document.
        if (_s.compare(0, 3, "\xEF\xBB\xBF") == 0)
            _pos = 3;
        if (!skipMisc())
            return false;
        Tag tag;
        if (!readTag(&tag))
            return false;
        if (tag.closing)
            return fail("unexpected closing tag </" + tag.name + ">");
        if (tag.name == "plist") {
            if (!tag.selfClosing) {
                if (!skipMisc())
                    return false;
                // Only peeks, so that the closing tag is still there for expectClosingTag below. A
                // second value in the wrapper also ends up at that call and fails as "expected
                // </plist>".
                if (!atClosingTag("plist")) {
                    Tag inner;
                    if (!readTag(&inner) || !parseValue(inner, root, 1))
                        return false;
                    if (!skipMisc())
                        return false;
                }
                if (!expectClosingTag("plist"))
                    return false;
            }
        } else if (!parseValue(tag, root, 1)) {
            return false;
        }
        if (!skipMisc())
            return false;
        // skipMisc has already consumed trailing whitespace and comments, so a cursor short of the
        // end means a second root element or stray text.
        if (_pos != _s.size())
            return fail("unexpected content after the root element");
        return true;
    }

    std::string error() const { return _error; }

private:
    // One tag as readTag found it. Attributes are stepped over and not kept, so the version on a
    // plist element has no effect.
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    bool fail(const std::string& what) {
        if (_error.empty()) {
            size_t at = std::min(_pos, _s.size());
            long line = 1 + std::count(_s.begin(), _s.begin() + static_cast<long>(at), '\n');
            _error = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }

    // Needs _pos <= _s.size(), because compare throws for a start beyond the end. At the very end
    // it compares an empty rest and returns false for a non-empty literal.
    bool startsWith(const char* literal) const {
        return _s.compare(_pos, std::strlen(literal), literal) == 0;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Leaves the cursor just behind the terminator. When there is none, the cursor goes to the end
    // first, so the error names the last line of the text and not the line where the construct
    // began.
    bool skipPast(const char* terminator, const char* what) {
        size_t end = _s.find(terminator, _pos);
        if (end == std::string::npos) {
            _pos = _s.size();
            return fail(std::string("unterminated ") + what);
        }
        _pos = end + std::strlen(terminator);
        return true;
    }

    // Whitespace, comments, processing instructions and a DOCTYPE between elements.
    bool skipMisc() {
        for (;;) {
            while (_pos < _s.size() && isSpace(_s[_pos]))
                ++_pos;
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment"))
                    return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction"))
                    return false;
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype())
                    return false;
            } else {
                return true;
            }
        }
    }

    // A '>' ends the DOCTYPE only outside quotes and outside the [...] internal subset. In
    // <!DOCTYPE plist [<!ELEMENT a (b)>]> the first '>' is passed over because bracket is 1, and
    // the second one ends it. Entities declared in there are not recorded, so readEntity does not
    // know them.
    bool skipDoctype() {
        int bracket = 0;
        char quote = 0;
        // Starts behind the nine characters of "<!DOCTYPE", which skipMisc has just matched.
        for (_pos += 9; _pos < _s.size(); ++_pos) {
            char c = _s[_pos];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++bracket;
            } else if (c == ']') {
                --bracket;
            } else if (c == '>' && bracket <= 0) {
                ++_pos;
                return true;
            }
        }
        return fail("unterminated DOCTYPE");
    }

    bool atClosingTag(const char* name) const {
        if (!startsWith("</"))
            return false;
        size_t n = std::strlen(name);
        if (_s.compare(_pos + 2, n, name) != 0)
            return false;
        size_t after = _pos + 2 + n;
        // The character after the name must end it; otherwise "</plistx>" would pass for
        // "</plist>".
        return after < _s.size() && (_s[after] == '>' || isSpace(_s[after]));
    }

    // Reads "<name attr='v'>", "<name/>" or "</name>" at the current position.
    bool readTag(Tag* tag) {
        if (_pos >= _s.size())
            return fail("unexpected end of document");
        if (_s[_pos] != '<')
            return fail("expected an element");
        ++_pos;
        tag->closing = false;
        tag->selfClosing = false;
        if (_pos < _s.size() && _s[_pos] == '/') {
            tag->closing = true;
            ++_pos;
        }
        size_t start = _pos;
        while (_pos < _s.size()) {
            char c = _s[_pos];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' ||
                  c == '.'))
                break;
            ++_pos;
        }
        tag->name = _s.substr(start, _pos - start);
        if (tag->name.empty())
            return fail("element without a name");
        char quote = 0;
        // Runs to the closing '>' and tracks quotes so that a '>' or '<' inside an attribute value
        // does not count. Attribute syntax is not checked beyond that.
        for (; _pos < _s.size(); ++_pos) {
            char c = _s[_pos];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                // The name has at least one character by now, so looking one back stays inside the
                // tag. In <a b="x/"> the character before '>' is the quote, so a slash in a value
                // does not make the tag self-closing.
                tag->selfClosing = _s[_pos - 1] == '/';
                ++_pos;
                if (tag->closing && tag->selfClosing)
                    return fail("malformed closing tag </" + tag->name + ">");
                return true;
            } else if (c == '<') {
                return fail("'<' inside the tag <" + tag->name + ">");
            }
        }
        return fail("unterminated tag <" + tag->name + ">");
    }

    // Allows nothing in front of the tag, not even whitespace; callers that permit it run skipMisc
    // first.
    bool expectClosingTag(const std::string& name) {
        Tag tag;
        if (!readTag(&tag))
            return false;
        if (!tag.closing || tag.name != name)
            return fail("expected </" + name + ">, found <" + std::string(tag.closing ? "/" : "") + tag.name +
                        ">");
        return true;
    }

    // Encodes one code point in one to four bytes: the lead byte carries the length marker and the
    // top bits, each further byte six bits. U+20AC becomes E2 82 AC. The range is not checked
    // here; readEntity has already refused surrogates and values above 0x10FFFF.
    static void appendUtf8(std::string* out, unsigned long cp) {
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // Expects the cursor on '&' and moves it behind the ';' on success only. The distance limit
    // leaves room for names of up to 11 characters, so a bare '&' is reported as such even if a
    // ';' follows much later in the text.
    bool readEntity(std::string* out) {
        size_t semi = _s.find(';', _pos);
        if (semi == std::string::npos || semi - _pos > 12)
            return fail("unterminated character reference");
        std::string name = _s.substr(_pos + 1, semi - _pos - 1);
        if (name == "amp") {
            out->push_back('&');
        } else if (name == "lt") {
            out->push_back('<');
        } else if (name == "gt") {
            out->push_back('>');
        } else if (name == "quot") {
            out->push_back('"');
        } else if (name == "apos") {
            out->push_back('\'');
        } else if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            const char* first = name.data() + (hex ? 2 : 1);
            const char* last = name.data() + name.size();
            unsigned long cp = 0;
            auto res = std::from_chars(first, last, cp, hex ? 16 : 10);
            // from_chars stops at the first character it cannot use, so the res.ptr test is what
            // rejects "&#12z;". An empty number such as "&#x;" is caught by first == last.
            if (first == last || res.ec != std::errc() || res.ptr != last || cp == 0 || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                return fail("bad character reference &" + name + ";");
            appendUtf8(out, cp);
        } else {
            return fail("unknown entity &" + name + ";");
        }
        _pos = semi + 1;
        return true;
    }

    // Character data up to the element's closing tag; entities, CDATA and comments are handled.
    bool readText(const std::string& name, std::string* out) {
        // Collects pieces until the closing tag, so text, entities, CDATA and comments may
        // alternate: "a<!-- x -->&amp;b" gives "a&b". Whitespace is kept as written; the number
        // parsers trim it themselves.
        for (;;) {
            if (_pos >= _s.size())
                return fail("unterminated <" + name + ">");
            char c = _s[_pos];
            if (c == '&') {
                if (!readEntity(out))
                    return false;
            } else if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    size_t begin = _pos + 9;
                    size_t end = _s.find("]]>", begin);
                    if (end == std::string::npos) {
                        _pos = _s.size();
                        return fail("unterminated CDATA section");
                    }
                    // CDATA is copied as it stands, without decoding entities: "&lt;" in there
                    // stays four characters.
                    out->append(_s, begin, end - begin);
                    _pos = end + 3;
                } else if (startsWith("<!--")) {
                    if (!skipPast("-->", "comment"))
                        return false;
                } else {
                    // Any other '<' has to be this element's closing tag, so a child element
                    // inside text fails with "expected </string>, found <b>".
                    return expectClosingTag(name);
                }
            } else {
                size_t next = _s.find_first_of("&<", _pos);
                if (next == std::string::npos)
                    next = _s.size();
                out->append(_s, _pos, next - _pos);
                _pos = next;
            }
        }
    }

    static std::string trimmed(const std::string& text) {
        size_t b = 0;
        size_t e = text.size();
        while (b < e && isSpace(text[b]))
            ++b;
        while (e > b && isSpace(text[e - 1]))
            --e;
        return text.substr(b, e - b);
    }

    // Tries long long first and then narrows to int. The '+' is skipped by hand because from_chars
    // does not accept it.
    bool parseInteger(const std::string& raw, Value* out) {
        std::string text = trimmed(raw);
        const char* first = text.data();
        const char* last = first + text.size();
        if (first != last && *first == '+')
            ++first;
        long long v = 0;
        auto res = std::from_chars(first, last, v);
        // Being out of range is let through here because it is handled below. from_chars still
        // advances over all the digits in that case, so trailing junk is caught for huge numbers
        // too.
        if (first == last || res.ptr != last ||
            (res.ec != std::errc() && res.ec != std::errc::result_out_of_range))
            return fail("bad <integer> \"" + text + "\"");
        // 2147483647 becomes an int, while 2147483648 becomes the string "2147483648". The error
        // code has to be tested as well, because v stays 0 when the number does not even fit long
        // long.
        if (res.ec == std::errc::result_out_of_range || v < INT_MIN || v > INT_MAX)
            *out = Value(text);  // keeps the exact digits; Value has no wider integer
        else
            *out = Value(static_cast<int>(v));
        return true;
    }

    // from_chars ignores the process locale, so the decimal separator is a point everywhere.
    // Unlike parseInteger there is no fallback for numbers out of range: "1e999" fails the
    // document.
    bool parseReal(const std::string& raw, Value* out) {
        std::string text = trimmed(raw);
        const char* first = text.data();
        const char* last = first + text.size();
        if (first != last && *first == '+')
            ++first;
        double v = 0;
        auto res = std::from_chars(first, last, v);
        if (first == last || res.ptr != last || res.ec != std::errc())
            return fail("bad <real> \"" + text + "\"");
        *out = Value(v);
        return true;
    }

    // Called behind the opening tag; reads key and value pairs until </dict>. The map is local and
    // reaches *out only when complete. A missing </dict> ends the loop through readTag, which
    // fails at the end of the text.
    bool parseDict(Value* out, int depth) {
        ValueMap map;
        for (;;) {
            if (!skipMisc())
                return false;
            Tag tag;
            if (!readTag(&tag))
                return false;
            if (tag.closing) {
                if (tag.name != "dict")
                    return fail("expected </dict>, found </" + tag.name + ">");
                break;
            }
            if (tag.name != "key")
                return fail("expected <key> in <dict>, found <" + tag.name + ">");
            std::string key;
            if (!tag.selfClosing && !readText("key", &key))
                return false;
            if (!skipMisc())
                return false;
            Tag valueTag;
            if (!readTag(&valueTag))
                return false;
            // parseValue would refuse this tag too, but its message could not name the key.
            if (valueTag.closing)
                return fail("key \"" + key + "\" without a value");
            Value value;
            if (!parseValue(valueTag, &value, depth + 1))
                return false;
            // A repeated key overwrites the earlier value, so the last one wins. An empty key,
            // from <key/> for instance, is an ordinary entry.
            map[key] = std::move(value);
        }
        *out = Value(map);
        return true;
    }

    // Works like parseDict without the keys: items are appended in document order until </array>,
    // and each is parsed one level deeper.
    bool parseArray(Value* out, int depth) {
        ValueVector vector;
        for (;;) {
            if (!skipMisc())
                return false;
            Tag tag;
            if (!readTag(&tag))
                return false;
            if (tag.closing) {
                if (tag.name != "array")
                    return fail("expected </array>, found </" + tag.name + ">");
                break;
            }
            Value value;
            if (!parseValue(tag, &value, depth + 1))
                return false;
            vector.push_back(std::move(value));
        }
        *out = Value(vector);
        return true;
    }

    // `tag` has just been read (an opening or self-closing tag).
    bool parseValue(const Tag& tag, Value* out, int depth) {
        if (tag.closing)
            return fail("unexpected closing tag </" + tag.name + ">");
        // The root is at depth 1 and scalars count as a level, so with a limit of 100 a number
        // inside 99 nested arrays is accepted and one inside 100 is refused. Checking before the
        // recursion is what bounds the stack.
        if (depth > Plist::kMaxDepth)
            return fail("nesting deeper than " + std::to_string(Plist::kMaxDepth));
        const std::string& name = tag.name;
        if (name == "dict")
            return tag.selfClosing ? (*out = Value(ValueMap()), true) : parseDict(out, depth);
        if (name == "array")
            return tag.selfClosing ? (*out = Value(ValueVector()), true) : parseArray(out, depth);
        if (name == "true" || name == "false") {
            // <true></true> is accepted like <true/>, but anything between the two tags, even a
            // space, is an error.
            if (!tag.selfClosing && !expectClosingTag(name))
                return false;
            *out = Value(name == "true");
            return true;
        }
        if (name != "string" && name != "integer" && name != "real" && name != "date" && name != "data")
            return fail("unknown element <" + name + ">");
        std::string text;
        // A self-closing element leaves text empty. That is a valid empty string, but <integer/>
        // and <real/> fail in their parsers.
        if (!tag.selfClosing && !readText(name, &text))
            return false;
        if (name == "integer")
            return parseInteger(text, out);
        if (name == "real")
            return parseReal(text, out);
        // Only the line breaks and indentation go; the encoded text is kept as a string and not
        // decoded. A date is stored as its plain text, so both are written back as <string>.
        if (name == "data")
            text.erase(std::remove_if(text.begin(), text.end(), isSpace), text.end());
        *out = Value(text);
        return true;
    }

    // Borrowed, not copied: the string must outlive the parser and stay unchanged while it runs.
    const std::string& _s;
    // Index of the next unread character. It never passes _s.size(), which startsWith relies on.
    size_t _pos = 0;
    std::string _error;
};

// For element content only, so quotes can stay as they are. An attribute value would need them
// escaped too.
void appendEscaped(std::string* out, const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the c < 0x20
        // test below; unsigned, they are copied through untouched.
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out->append("&amp;");
                break;
            case '<':
                out->append("&lt;");
                break;
            case '>':
                out->append("&gt;");
                break;
            default:
                // Control characters (and CR, which XML readers fold into LF) as references, so they survive.
                if (c < 0x20 && c != '\t' && c != '\n') {
                    out->append("&#x");
                    // Two hex digits suffice because c is below 0x20: a carriage return gives
                    // "&#x0D;", which readEntity turns back into character 13.
                    out->push_back(kHex[c >> 4]);
                    out->push_back(kHex[c & 0xF]);
                    out->push_back(';');
                } else {
                    out->push_back(ch);
                }
        }
    }
}

// Shortest text that reads back to the same value (a float in its own precision: 0.1f is "0.1").
template <typename Real>
void appendReal(std::string* out, Real v) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    // to_chars writes no terminator, hence the append up to res.ptr.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out->append(buf, res.ptr);
}

// Appends v as whole lines, indented by one tab per level.
void writeValue(std::string* out, const Value& v, int indent) {
    std::string pad(static_cast<size_t>(indent), '\t');
    switch (v.getType()) {
        // Writes nothing, so a null in an array disappears and later items move up: [1, null, 2]
        // reads back as [1, 2].
        case Value::Type::NONE:
            return;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
            out->append(pad + "<integer>" + std::to_string(v.asInt()) + "</integer>\n");
            return;
        case Value::Type::FLOAT:
            out->append(pad + "<real>");
            // The value has to stay a float to select that instantiation; widened to double, 0.1f
            // would be written as 0.10000000149011612.
            appendReal(out, v.asFloat());
            out->append("</real>\n");
            return;
        case Value::Type::DOUBLE:
            out->append(pad + "<real>");
            appendReal(out, v.asDouble());
            out->append("</real>\n");
            return;
        case Value::Type::BOOLEAN:
            out->append(pad + (v.asBool() ? "<true/>\n" : "<false/>\n"));
            return;
        case Value::Type::STRING:
            out->append(pad + "<string>");
            appendEscaped(out, v.asString());
            out->append("</string>\n");
            return;
        case Value::Type::VECTOR: {
            const ValueVector& vector = v.asValueVector();
            if (vector.empty()) {
                out->append(pad + "<array/>\n");
                return;
            }
            out->append(pad + "<array>\n");
            for (const Value& item : vector)
                writeValue(out, item, indent + 1);
            out->append(pad + "</array>\n");
            return;
        }
        case Value::Type::MAP: {
            const ValueMap& map = v.asValueMap();
            std::vector<const std::pair<const std::string, Value>*> entries;
            // Nulls are dropped here, before any key is written, because a key without a value
            // would make parseDict reject the result. A map of nulls only becomes <dict/>.
            for (const auto& kv : map)
                if (!kv.second.isNull())
                    entries.push_back(&kv);
            if (entries.empty()) {
                out->append(pad + "<dict/>\n");
                return;
            }
            // Sorting makes the text independent of the map's own iteration order. Keys compare as
            // plain strings, so "item10" comes before "item2". Only pointers move; the values are
            // not copied.
            std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
            out->append(pad + "<dict>\n");
            for (const auto* kv : entries) {
                out->append(pad + "\t<key>");
                appendEscaped(out, kv->first);
                out->append("</key>\n");
                writeValue(out, kv->second, indent + 1);
            }
            out->append(pad + "</dict>\n");
            return;
        }
    }
}

}  // namespace

// Parses into a local Value, so *root is untouched on failure. root must not be null, while error
// may be.
bool Plist::parse(const std::string& text, Value* root, std::string* error) {
    Parser parser(text);
    Value result;
    if (!parser.parseDocument(&result)) {
        if (error)
            *error = parser.error();
        return false;
    }
    *root = std::move(result);
    return true;
}

// A null root gives a plist element with nothing inside, which parse reads back as null.
std::string Plist::serialize(const Value& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    writeValue(&out, root, 0);
    out.append("</plist>\n");
    return out;
}

}  // namespace korrin2d
