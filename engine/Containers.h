#pragma once
// Engine string, array and dictionary: reference-counted containers that retain their elements.
#include "ReadInt.h"
#include "Ref.h"
#include "SmallBlocks.h"
#include <string>
#include <string_view>
#include <vector>
#include <optional>

namespace eng {

class String : public Ref {
public:
    String() = default;
    explicit String(std::string s) : m_string(std::move(s)) {}
    String(const char* s, size_t n) : m_string(s, n) {}
    // Strings, arrays, dictionaries and their storage come from the per-thread block caches.
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    static String* create(const std::string& s);
    static String* createWithFormat(const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;

    const std::string& getString() const { return m_string; }
    const char* getCString() const { return m_string.c_str(); }
    void setString(const std::string& s) { m_string = s; }
    size_t length() const { return m_string.size(); }
    // readInt of the text; text that is no number gives 0.
    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    bool boolValue() const;
    int compare(const char* s) const { return m_string.compare(s); }
    bool isEqual(const String* o) const { return o && o->m_string == m_string; }

private:
    std::string m_string;
};

class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(size_t n);
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    ~Array() override;

    size_t count() const { return m_items.size(); }
    Ref* objectAtIndex(size_t i) const { return i < m_items.size() ? m_items[i] : nullptr; }
    Ref* lastObject() const { return m_items.empty() ? nullptr : m_items.back(); }
    void addObject(Ref* o);
    void insertObject(Ref* o, size_t index);
    void addObjectsFromArray(const Array* other);
    void removeObjectAtIndex(size_t i);
    void removeObject(Ref* o);
    void removeLastObject();
    void removeAllObjects();
    bool containsObject(const Ref* o) const;
    // Index of the object, or -1.
    long indexOfObject(const Ref* o) const;
    void replaceObjectAtIndex(size_t i, Ref* o);
    void exchangeObjectAtIndex(size_t a, size_t b);
    // Takes over the objects and one reference of each, in order (null ones are dropped).
    // For readers filling an array in one go.
    void adoptObjects(Ref* const* first, Ref* const* last);

    using Items = std::vector<Ref*, SmallBlockAllocator<Ref*>>;
    const Items& data() const { return m_items; }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};

// Texts that dictionaries filled by adoptMembers point into: kept (retained) by each of them
// while any of its members is still a text in it.
class TextBlock final : public Ref {
public:
    std::string text;
};

// String-keyed map; callers must not rely on the order of members (keys() and allKeys()
// give them sorted). Members are one vector in insertion order: a reply's records are
// small, so a dictionary is one block searched straight through, with a sorted index kept
// beside it only once it grows past kLinear members.
// A reader may leave its members' keys and leaves as texts in a block the dictionary keeps:
// the leaves' engine strings are made the first time a member is asked for, so the many
// records of a reply no page reads cost no object, and freeing such a dictionary frees two
// blocks.
class Dictionary : public Ref {
public:
    // A member as a reader holds it until its object closes. With no value, the member's
    // leaf is `text`. Without a block of texts, the key's text need only last until
    // adoptMembers returns; with one, key and text must last as long as the block.
    struct Pending {
        std::string_view key;
        Ref* value;
        std::string_view text = {};
    };
    static constexpr size_t kLinear = 16;

    static Dictionary* create();
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size);
    ~Dictionary() override;

    size_t count() const { return m_items.size(); }
    void setObject(Ref* o, const std::string& key);
    // Takes over the members (in document order) and each value's reference with them; of
    // members with the same name the later value is kept. For readers filling a dictionary
    // in one go; `texts` holds the members' texts and is kept (retained) while any is used.
    void adoptMembers(const Pending* first, const Pending* last, Ref* texts = nullptr);
    Ref* objectForKey(const std::string& key) const;
    // The value as an engine string, or a shared empty string when absent or not a string.
    const String* valueForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    Array* allKeys() const;
    std::vector<std::string> keys() const;

private:
    // Plain data, so a vector of members that hold nothing is freed without a walk.
    // 24 bytes: a 1 MiB reply holds some 70 000 of them, beyond the core's cache.
    struct Member {
        const char* key;  // in m_texts, or a block of its own (ownKey())
        union {
            Ref* value;        // the leaf (held), or null
            const char* text;  // the leaf's text in m_texts, while isText()
        } leaf;
        unsigned keyLength;
        // The text's length while isText, and the two flags in the top bits: one word, set
        // with one store (bit fields are read and written back, and the read waits for a
        // block that is not in the cache yet).
        unsigned flags;
        static constexpr unsigned kIsText = 1u << 30, kOwnKey = 1u << 31;
        bool isText() const { return flags & kIsText; }
        bool ownKey() const { return flags & kOwnKey; }
        size_t textLength() const { return flags & (kIsText - 1); }
        Ref* value() const { return isText() ? nullptr : leaf.value; }
        void setValue(Ref* v) {
            leaf.value = v;
            flags &= kOwnKey;
        }
        void setText(const char* t, size_t n) {
            leaf.text = t;
            flags = (flags & kOwnKey) | kIsText | static_cast<unsigned>(n);
        }
        // The other's leaf, value or text, as this member's.
        void takeLeafOf(const Member& o) {
            leaf = o.leaf;
            flags = (flags & kOwnKey) | (o.flags & ~kOwnKey);
        }
    };
    static_assert(sizeof(void*) != 8 || sizeof(Member) == 24, "a member is three words");
    static std::string_view keyOf(const Member& m) { return {m.key, m.keyLength}; }
    static Member ownMember(std::string_view key, Ref* value);
    // What the member holds: its value's reference and its own key.
    static void letGo(Member& m);
    Ref* valueAt(size_t i) const;
    // Every member's key and leaf made its own, so that m_texts can go.
    void ownAll();
    void add(const Pending& m, bool inTexts);
    bool fillFresh(const Pending* first, const Pending* last);
    // Index of the member, or -1.
    long indexOf(std::string_view key) const;
    // Where the key goes in m_sorted (which must be current).
    std::vector<unsigned>::iterator sortedPosition(std::string_view key) const;
    void buildIndex() const;
    void mergeDuplicates();

    // Insertion order, keys unique; a leaf is made from its text when first asked for.
    mutable std::vector<Member, SmallBlockAllocator<Member>> m_items;
    Ref* m_texts = nullptr;  // holds the texts members point into
    // Whether any member may hold a value or a key of its own (else freeing walks nothing).
    mutable bool m_holds = false;
    // Past kLinear members: the members' indices by key (equal keys in insertion order);
    // empty while stale or not needed.
    mutable std::vector<unsigned> m_sorted;
};

// A reply leaf as an integer. A missing leaf, no leaf at all or the empty text a JSON null
// becomes is `missing`: 0 where the game counts it as 0, nullopt where it keeps what it had.
// An engine string is read by readInt; an array or a dictionary is no number.
std::optional<int> intLeaf(const std::string& text, std::optional<int> missing = 0);
std::optional<int> intLeaf(const Ref* leaf, std::optional<int> missing = 0);
// The leaf under `key` of a reply dictionary; anything but a dictionary holds no leaf.
std::optional<int> intLeaf(const Ref* dictionary, const std::string& key, std::optional<int> missing = 0);

} // namespace eng
