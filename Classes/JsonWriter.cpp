// Compact JSON lines on RapidJSON's Writer. Strings are escaped here rather than by the
// Writer, whose escapes differ from the bytes the servers have always been sent (it writes
// "\u001F" where they get "\u001f", and passes bytes that are not UTF-8 through).
// Built with the pointer-overflow check off in the sanitized builds, as the reader is.
#include "JsonUtils.h"
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// How many bytes from s[0] on still form a UTF-8 sequence (overlong forms, surrogates and
// values past U+10FFFF refused at their second byte), and how many the whole one needs; need
// is 0 for a byte that starts none.
size_t wellFormed(const unsigned char* s, size_t n, size_t& need) {
    const unsigned char c = s[0];
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) need = 2;
    else if (c >= 0xE0 && c <= 0xEF) need = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4) need = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    else need = 0;
    size_t i = 1;
    while (i < need && i < n && (i == 1 ? s[i] >= lo && s[i] <= hi : (s[i] & 0xC0) == 0x80)) ++i;
    return i;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view value) {
    static const char kHex[] = "0123456789abcdef";
    const auto* s = reinterpret_cast<const unsigned char*>(value.data());
    const size_t n = value.size();
    out += '"';
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c >= 0x80) {
            // A broken sequence is one U+FFFD for its start and the bytes that fitted it; the
            // byte that broke it is read again on its own.
            size_t need;
            const size_t good = wellFormed(s + i, n - i, need);
            if (good == need) out.append(value.data() + i, good);
            else out += "\xEF\xBF\xBD";
            i += good;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

struct JsonLineWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
    std::string scratch;

    void raw(std::string_view text, rapidjson::Type type) {
        writer.RawValue(text.data(), text.size(), type);
    }
    void quoted(std::string_view text) {
        scratch.clear();
        appendJsonString(scratch, text);
        raw(scratch, rapidjson::kStringType);
    }
};

JsonLineWriter::JsonLineWriter() : m(std::make_unique<Impl>()) {}
JsonLineWriter::~JsonLineWriter() = default;

void JsonLineWriter::startObject() { m->writer.StartObject(); }
void JsonLineWriter::endObject() { m->writer.EndObject(); }
void JsonLineWriter::startArray() { m->writer.StartArray(); }
void JsonLineWriter::endArray() { m->writer.EndArray(); }
// A member name is written as a string value in the Writer's object state, which keeps
// names and values alternating.
void JsonLineWriter::key(std::string_view name) { m->quoted(name); }
void JsonLineWriter::string(std::string_view value) { m->quoted(value); }
void JsonLineWriter::integer(long long value) { m->writer.Int64(value); }
void JsonLineWriter::number(std::string_view text) { m->raw(text, rapidjson::kNumberType); }
void JsonLineWriter::boolean(bool value) { m->writer.Bool(value); }
void JsonLineWriter::null() { m->writer.Null(); }
std::string JsonLineWriter::text() const { return std::string(m->buffer.GetString(), m->buffer.GetSize()); }
