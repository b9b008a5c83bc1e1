/*
 * Parses JSON text into an owned tree, hands out light views of its nodes, and copies subtrees
 * into engine arrays, dictionaries and strings. Text passes a depth check, then the nlohmann
 * parser; a refused text leaves a document whose root is the null node, which the readers and
 * converters accept and answer with empty or null results. Views hold bare pointers into the
 * document, so it must outlive them. Writing and leaf text both go through jsonWrite, so nested
 * values look the same as node text and as strings in a container.
 */
#include "JsonTree.h"
#include "Log.h"
#include <cstdio>

namespace {

// name() returns a reference, so an unnamed node needs a string that outlives the call.
const std::string& emptyName() {
    static const std::string s;
    return s;
}

// Nesting depth of the text's arrays and objects, outside strings, stops counting past max.
// Like the parser it stops at a NUL byte, which ends the text (or, in a string, refuses it).
bool nestingWithin(const std::string& t, int maxDepth) {
    // With maxDepth 2, "[[1]]" passes and "[[[" is refused at its third bracket. Stray closers can
    // take the count below zero, which does no harm: the parser refuses such a text at the first
    // of them.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : t) {
        if (c == '\0') break;
        if (inString) {
            // The character after a backslash is skipped, so in "a\"[" the escaped quote does not
            // end the string and the bracket is not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

void printInvalid(int which) {
    std::fputs(which == 1 ? "Invalid JSON Node1\n" : "Invalid JSON Node2\n", stdout);
    std::fflush(stdout);
}

// The converters build owned (not autoreleased) containers: each child is owned by its
// parent alone, and only the result handed out goes to the autorelease pool.
eng::Array* newArray(const OrderedJson& v, int depth);
eng::Dictionary* newDictionary(const OrderedJson& v, int depth);

// One converted child, owned by the caller. A child nested too deep to convert is reported
// where it stands; the containers above it then give null as well.
eng::Ref* newChild(const OrderedJson& c, int depth) {
    if (c.is_array() || c.is_object()) {
        // `depth` is that of the container being filled, the root being 1, so a container at
        // kMaxDepth may hold leaves but no further container. Parsed text is already within this
        // limit; a tree built with add or pushBack has not been checked.
        if (depth >= JsonDocument::kMaxDepth) {
            printInvalid(2);
            return nullptr;
        }
        return c.is_array() ? static_cast<eng::Ref*>(newArray(c, depth + 1)) : newDictionary(c, depth + 1);
    }
    return new eng::String(jsonLeafText(c));
}

eng::Array* newArray(const OrderedJson& v, int depth) {
    auto* a = new eng::Array();
    if (!v.is_structured()) return a;
    for (const OrderedJson& c : v) {
        eng::Ref* r = newChild(c, depth);
        if (!r) {
            // Releasing the half-filled array also lets go of the children added so far.
            a->release();
            return nullptr;
        }
        a->addObject(r);
        // Drops the reference from creation, leaving the array's own; without this the child would
        // leak.
        r->release();
    }
    return a;
}

eng::Dictionary* newDictionary(const OrderedJson& v, int depth) {
    auto* d = new eng::Dictionary();
    if (!v.is_object()) return d;
    for (auto it = v.begin(); it != v.end(); ++it) {
        eng::Ref* r = newChild(it.value(), depth);
        if (!r) {
            d->release();
            return nullptr;
        }
        d->setObject(r, it.key());
        r->release();
    }
    return d;
}

template <class T>
T* handOut(T* r) {
    if (r) r->autorelease();
    return r;
}

}  // namespace

std::string jsonWrite(const OrderedJson& v) {
    try {
        // Indent -1 gives the one-line form, and the replace handler keeps bad UTF-8 from
        // throwing.
        return v.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string jsonLeafText(const OrderedJson& v) {
    switch (v.type()) {
    case OrderedJson::value_t::string: return v.get_ref<const std::string&>();
    case OrderedJson::value_t::number_integer: return std::to_string(v.get<std::int64_t>());
    // Kept apart from the signed case so that values above 9223372036854775807 do not come out
    // negative.
    case OrderedJson::value_t::number_unsigned: return std::to_string(v.get<std::uint64_t>());
    case OrderedJson::value_t::number_float: {
        // Shortest text that reads back to the same double; an integral value without ".0".
        std::string s = jsonWrite(v);
        // 3.0 is dumped as "3.0" and becomes "3"; 2.5 and 1e+30 do not end in ".0" and stay as
        // they are.
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
        return s;
    }
    case OrderedJson::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case OrderedJson::value_t::array:
    case OrderedJson::value_t::object: return jsonWrite(v);
    default: return std::string();
    }
}

// ---------------------------------------------------------------------------------------
// JsonNode

JsonNode::Type JsonNode::type() const {
    // The null node and a JSON null both give Type::Null; isValid() tells them apart.
    if (!m_value) return Type::Null;
    switch (m_value->type()) {
    case OrderedJson::value_t::string: return Type::String;
    case OrderedJson::value_t::number_integer:
    case OrderedJson::value_t::number_unsigned:
    case OrderedJson::value_t::number_float: return Type::Number;
    case OrderedJson::value_t::boolean: return Type::Boolean;
    case OrderedJson::value_t::array: return Type::Array;
    case OrderedJson::value_t::object: return Type::Object;
    default: return Type::Null;
    }
}

const std::string& JsonNode::name() const { return m_name ? *m_name : emptyName(); }

std::string JsonNode::asString() const { return m_value ? jsonLeafText(*m_value) : std::string(); }

std::vector<JsonNode> JsonNode::asArray() const {
    std::vector<JsonNode> out;
    if (!m_value) return out;
    if (m_value->is_array()) {
        out.reserve(m_value->size());
        for (const OrderedJson& c : *m_value) out.emplace_back(&c);
    } else if (m_value->is_object()) {
        out.reserve(m_value->size());
        // An explicit iterator is used because a range-for would give the values without their
        // keys.
        for (auto it = m_value->begin(); it != m_value->end(); ++it) out.emplace_back(&it.value(), &it.key());
    }
    return out;
}

// The library reports size 1 for a string, number or boolean, hence the check for a container.
size_t JsonNode::size() const { return m_value && m_value->is_structured() ? m_value->size() : 0; }

// A linear search in document order. A miss gives the null node, on which asNode can be called
// again, so lookups chain without checks between them.
JsonNode JsonNode::asNode(const std::string& name) const {
    if (!m_value || !m_value->is_object()) return JsonNode();
    for (auto it = m_value->begin(); it != m_value->end(); ++it)
        if (it.key() == name) return JsonNode(&it.value(), &it.key());
    return JsonNode();
}

std::string JsonNode::write() const { return m_value ? jsonWrite(*m_value) : std::string(); }

// ---------------------------------------------------------------------------------------
// JsonDocument

JsonDocument JsonDocument::newObject() {
    JsonDocument d;
    d.m_value = OrderedJson::object();
    d.m_ok = true;
    return d;
}

JsonDocument JsonDocument::newArray() {
    JsonDocument d;
    d.m_value = OrderedJson::array();
    d.m_ok = true;
    return d;
}

JsonDocument JsonDocument::parse(const std::string& text) {
    JsonDocument d;
    if (nestingWithin(text, kMaxDepth)) {
        try {
            // The last argument turns syntax errors into a discarded value instead of an
            // exception. The text "null" parses well and gives a valid root, while an empty text
            // fails.
            d.m_value = OrderedJson::parse(text, nullptr, false);
            d.m_ok = !d.m_value.is_discarded();
        } catch (const std::exception&) {
            d.m_ok = false;
        }
    }
    if (!d.m_ok) {
        d.m_value = OrderedJson();
        eng::log("json parse failed (%zu bytes)", text.size());
    }
    return d;
}

bool JsonDocument::acceptsMembers() const {
    if (m_ok && m_value.is_object()) return true;
    // Tested before indexing by name, since the library would turn a null value into an object and
    // throw on an array. The document stays unchanged and the call chain goes on.
    eng::logAssert(false, "json: member added to a non-object");
    return false;
}

JsonDocument& JsonDocument::addString(const std::string& name, const std::string& value) {
    if (acceptsMembers()) m_value[name] = value;
    return *this;
}

JsonDocument& JsonDocument::addNumber(const std::string& name, long long value) {
    if (acceptsMembers()) m_value[name] = value;
    return *this;
}

JsonDocument& JsonDocument::addBool(const std::string& name, bool value) {
    if (acceptsMembers()) m_value[name] = value;
    return *this;
}

JsonDocument& JsonDocument::add(const std::string& name, const JsonDocument& value) {
    if (!acceptsMembers()) return *this;
    // Copied before the member is created: {"a":1} added to itself as "x" gives
    // {"a":1,"x":{"a":1}}. A failed document goes in as a JSON null.
    OrderedJson copy = value.m_ok ? value.m_value : OrderedJson();  // value may be this document
    m_value[name] = std::move(copy);
    return *this;
}

JsonDocument& JsonDocument::pushBack(const JsonDocument& value) {
    if (!m_ok || !m_value.is_array()) {
        eng::logAssert(false, "json: element pushed onto a non-array");
        return *this;
    }
    OrderedJson copy = value.m_ok ? value.m_value : OrderedJson();  // value may be this document
    m_value.push_back(std::move(copy));
    return *this;
}

JsonDocument& JsonDocument::pushBackString(const std::string& value) {
    if (!m_ok || !m_value.is_array()) {
        eng::logAssert(false, "json: element pushed onto a non-array");
        return *this;
    }
    m_value.push_back(value);
    return *this;
}

std::string JsonDocument::write() const { return m_ok ? jsonWrite(m_value) : std::string(); }

// ---------------------------------------------------------------------------------------
// Conversion

eng::Array* getJSONArray(const JsonNode& node) {
    if (!node.isValid()) {
        printInvalid(1);
        return nullptr;
    }
    // Starts at depth 1, the root container itself. A leaf node gives an empty array, not null.
    return handOut(newArray(*node.raw(), 1));
}

eng::Dictionary* getJSONDictionary(const JsonNode& node) {
    if (!node.isValid()) {
        printInvalid(1);
        return nullptr;
    }
    return handOut(newDictionary(*node.raw(), 1));
}

eng::Array* parseArrJSON(const JsonNode& node) {
    if (!node.isValid()) {
        printInvalid(1);
        return nullptr;
    }
    const OrderedJson& v = *node.raw();
    eng::Array* a = eng::Array::create();
    if (!v.is_structured()) return a;
    // [1,[2,3],null] gives "1", "[2,3]" and "". Nested containers become text, so the converters'
    // depth limit plays no part here.
    for (const OrderedJson& c : v) a->addObject(eng::String::create(jsonLeafText(c)));
    return a;
}

eng::String* getJSONvalue(const JsonNode& node, const std::string& name) {
    if (!node.isValid()) {
        printInvalid(1);
        return nullptr;
    }
    JsonNode m = node.asNode(name);
    // A member whose value is JSON null gives an empty string, while an absent member gives a null
    // pointer and prints nothing.
    return m.isValid() ? eng::String::create(m.asString()) : nullptr;
}

