#pragma once
// The reference reader: a JSON tree on nlohmann's ordered JSON (document order kept) and its
// conversion into engine containers whose leaves are engine strings. The client reads with
// readJsonContainers alone; this independent reading is what the fuzz target checks it
// against and what the benchmarks set beside it. Tests use OrderedJson to build replies.
#include "Containers.h"
#include "JsonUtils.h"
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using OrderedJson = nlohmann::ordered_json;

// A read-only view of one node: its kind, its text, its children and, for an object
// member, its name. It points into a JsonDocument and stays valid while that document
// lives unchanged. A default-made node is the null node (no node at all), which is not
// the same as a JSON null value.
class JsonNode {
public:
    enum class Type { Null, String, Number, Boolean, Array, Object };

    JsonNode() = default;
    explicit JsonNode(const OrderedJson* value, const std::string* name = nullptr) : m_value(value), m_name(name) {}

    bool isValid() const { return m_value != nullptr; }
    explicit operator bool() const { return isValid(); }
    // Null for the null node.
    Type type() const;
    // The member name; empty for array elements and the root.
    const std::string& name() const;
    // A leaf as text: a string as it is, an integer in decimal, another number as its
    // shortest exact text, "true"/"false", a JSON null as the empty text. An array or
    // object gives its compact JSON text.
    std::string asString() const;
    // The children in document order: elements of an array, members of an object.
    std::vector<JsonNode> asArray() const;
    size_t size() const;
    // The member with this name; the null node when absent or when this is not an object.
    JsonNode asNode(const std::string& name) const;
    // Compact JSON text of this node.
    std::string write() const;
    const OrderedJson* raw() const { return m_value; }

private:
    const OrderedJson* m_value = nullptr;
    const std::string* m_name = nullptr;
};

// An owned JSON tree: parsed from text, or built member by member for a request.
class JsonDocument {
public:
    // Deeper nesting than this is treated as malformed.
    static constexpr int kMaxDepth = kJsonMaxDepth;

    static JsonDocument newObject();
    static JsonDocument newArray();
    // A malformed text (or one nested deeper than kMaxDepth) gives a document whose root
    // is the null node; the failure is logged with the text's length only.
    static JsonDocument parse(const std::string& text);

    bool ok() const { return m_ok; }
    JsonNode root() const { return m_ok ? JsonNode(&m_value) : JsonNode(); }

    // Members appended in call order (an existing name is replaced in place). Adding a
    // member to anything but an object, or pushing onto anything but an array, is refused.
    JsonDocument& addString(const std::string& name, const std::string& value);
    JsonDocument& addNumber(const std::string& name, long long value);
    JsonDocument& addBool(const std::string& name, bool value);
    JsonDocument& add(const std::string& name, const JsonDocument& value);
    JsonDocument& pushBack(const JsonDocument& value);
    JsonDocument& pushBackString(const std::string& value);

    // Compact text; bytes that are not valid UTF-8 are written as U+FFFD.
    std::string write() const;

private:
    bool acceptsMembers() const;

    OrderedJson m_value;
    bool m_ok = false;
};

// Text of a leaf value (see JsonNode::asString).
std::string jsonLeafText(const OrderedJson& v);
// Compact JSON text that never throws on bad UTF-8.
std::string jsonWrite(const OrderedJson& v);

// Conversion into autoreleased engine containers: an array becomes an engine array, an
// object an engine dictionary (a later member of the same name replaces an earlier one),
// anything else an engine string of its leaf text. The null node gives null and prints
// "Invalid JSON Node1"; a child that cannot be converted (nested deeper than
// JsonDocument::kMaxDepth) gives null and prints "Invalid JSON Node2". getJSONArray of an
// object takes its member values in order; getJSONDictionary of a non-object is empty.
eng::Array* getJSONArray(const JsonNode& node);
eng::Dictionary* getJSONDictionary(const JsonNode& node);
// Each child as an engine string: arrays and objects as their compact JSON text.
eng::Array* parseArrJSON(const JsonNode& node);
// The first member of that name as text (compact JSON for arrays and objects); null when
// absent or when the node is not an object.
eng::String* getJSONvalue(const JsonNode& node, const std::string& name);
