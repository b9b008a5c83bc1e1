// The one-pass reader of reply lines: RapidJSON's event reader building engine containers.
// Built on its own: the reader's stack does arithmetic on its null pointer before its first
// allocation, which the sanitized builds' pointer-overflow check would stop on (see
// Classes/CMakeLists.txt).
#include "JsonUtils.h"
#include "Log.h"
#include <cstring>
#include <string_view>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace {

// The reader's events build the containers bottom-up: the pending members and elements of
// every open object and array wait on two shared stacks, and each container is made when
// it closes, sized once, from its slice of them. Numbers come as their text: an integer
// that fits 64 bits is its own decimal text; any other number goes through the document
// parser, so its leaf text is the one a parsed tree gives.
class ContainerReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ContainerReader> {
public:
    // Texts without a backslash have no escapes to check.
    explicit ContainerReader(bool escapes) : m_escapes(escapes) {}
    ~ContainerReader() {
        for (auto& m : m_members)
            if (m.value) m.value->release();
        for (eng::Ref* r : m_elements) r->release();
        if (m_root) m_root->release();
    }
    // The finished root, owned by the caller; null until the text is read.
    eng::Ref* take() {
        eng::Ref* r = m_root;
        m_root = nullptr;
        return r;
    }

    bool Null() { return leaf("", 0); }
    bool Bool(bool v) { return v ? leaf("true", 4) : leaf("false", 5); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        std::string_view t(s, n);
        if (isPlainInteger(t)) return t == "-0" ? leaf("0", 1) : leaf(s, n);
        OrderedJson v = OrderedJson::parse(t.begin(), t.end(), nullptr, false);
        if (v.is_discarded()) return false;
        const std::string text = jsonLeafText(v);
        return leaf(text.data(), text.size());
    }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        return !(m_escapes && hasSurrogate(s, n)) && leaf(s, n);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        if (m_escapes && hasSurrogate(s, n)) return false;
        m_members.emplace_back();
        m_members.back().key.assign(s, n);
        return true;
    }
    bool StartObject() { return open(true, m_members.size()); }
    bool StartArray() { return open(false, m_elements.size()); }
    bool EndObject(rapidjson::SizeType) {
        const size_t start = m_open.back().start;
        m_open.pop_back();
        auto* d = new eng::Dictionary();
        d->adoptMembers(m_members.data() + start, m_members.data() + m_members.size());
        m_members.resize(start);
        return put(d);
    }
    bool EndArray(rapidjson::SizeType) {
        const size_t start = m_open.back().start;
        m_open.pop_back();
        auto* a = new eng::Array();
        a->adoptObjects(m_elements.data() + start, m_elements.data() + m_elements.size());
        m_elements.resize(start);
        return put(a);
    }

private:
    struct Open {
        bool object;
        size_t start;
    };

    // Up to 18 digits, so it fits 64 bits whatever its sign.
    static bool isPlainInteger(std::string_view t) {
        size_t digits = t.size() - (t[0] == '-');
        return digits <= 18 && t.find_first_of(".eE") == std::string_view::npos;
    }
    // A \u escape of a lone low surrogate comes out as its three bytes; the text is then
    // not UTF-8, and the document parser refuses it too.
    static bool hasSurrogate(const char* s, size_t n) {
        for (const void* p = std::memchr(s, '\xED', n); p; ) {
            size_t at = static_cast<size_t>(static_cast<const char*>(p) - s);
            if (at + 1 < n && static_cast<unsigned char>(s[at + 1]) >= 0xA0) return true;
            p = at + 1 < n ? std::memchr(s + at + 1, '\xED', n - at - 1) : nullptr;
        }
        return false;
    }
    bool open(bool object, size_t start) {
        if (m_open.size() >= static_cast<size_t>(JsonDocument::kMaxDepth)) return false;
        m_open.push_back({object, start});
        return true;
    }
    bool leaf(const char* s, size_t n) { return put(new eng::String(s, n)); }
    bool put(eng::Ref* r) {
        if (m_open.empty()) m_root = r;
        else if (m_open.back().object) m_members.back().value = r;  // the member whose key came last
        else m_elements.push_back(r);
        return true;
    }

    std::vector<Open> m_open;
    std::vector<eng::Dictionary::Member> m_members;
    std::vector<eng::Ref*> m_elements;
    eng::Ref* m_root = nullptr;
    bool m_escapes;
};

}  // namespace

eng::Ref* readJsonContainers(const std::string& text) {
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
    ContainerReader reader(text.find('\\') != std::string::npos);
    // Bounded by the size: the reader's UTF-8 check takes a sequence's continuation bytes
    // without looking for the end, so a text cut inside one must not be read as a C string.
    rapidjson::MemoryStream in(text.data(), text.size());
    rapidjson::Reader parser;
    // A NUL byte outside a string reads as the end of the text, as the tree's parser has it.
    const bool ok = !parser.Parse<kFlags>(in, reader).IsError();
    eng::Ref* root = ok ? reader.take() : nullptr;
    if (!root) {
        eng::log("json parse failed (%zu bytes)", text.size());
        return nullptr;
    }
    root->autorelease();
    return root;
}
