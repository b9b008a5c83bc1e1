#include "Containers.h"
#include "Log.h"
#include <algorithm>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {

void* String::operator new(size_t size) { return takeSmallBlock(size, smallblocks::kStrings); }
void String::operator delete(void* p, size_t size) { giveSmallBlock(p, size, smallblocks::kStrings); }
void* Array::operator new(size_t size) { return takeSmallBlock(size); }
void Array::operator delete(void* p, size_t size) { giveSmallBlock(p, size); }
void* Dictionary::operator new(size_t size) { return takeSmallBlock(size); }
void Dictionary::operator delete(void* p, size_t size) { giveSmallBlock(p, size); }

String* String::create(const std::string& s) {
    auto* r = new String(s);
    r->autorelease();
    return r;
}

String* String::createWithFormat(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = formatV(fmt, ap);
    va_end(ap);
    return create(out);
}

std::optional<int> intLeaf(const std::string& text, std::optional<int> missing) {
    return text.empty() ? missing : readInt(text);
}

std::optional<int> intLeaf(const Ref* leaf, std::optional<int> missing) {
    if (!leaf) return missing;
    if (auto* s = dynamic_cast<const String*>(leaf)) return intLeaf(s->getString(), missing);
    return std::nullopt;
}

std::optional<int> intLeaf(const Ref* dictionary, const std::string& key, std::optional<int> missing) {
    auto* d = dynamic_cast<const Dictionary*>(dictionary);
    return intLeaf(d ? d->objectForKey(key) : nullptr, missing);
}

int String::intValue() const { return readInt(m_string).value_or(0); }
float String::floatValue() const { return static_cast<float>(std::atof(m_string.c_str())); }
double String::doubleValue() const { return std::atof(m_string.c_str()); }
bool String::boolValue() const {
    if (m_string.empty()) return false;
    return !(m_string == "0" || m_string == "false");
}

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array* Array::createWithCapacity(size_t n) {
    Array* a = create();
    a->m_items.reserve(n);
    return a;
}

Array::~Array() { removeAllObjects(); }

void Array::addObject(Ref* o) {
    if (!o) return;
    o->retain();
    m_items.push_back(o);
}

void Array::insertObject(Ref* o, size_t index) {
    if (!o) return;
    o->retain();
    if (index > m_items.size()) index = m_items.size();
    m_items.insert(m_items.begin() + static_cast<long>(index), o);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other || other == this) return;
    for (Ref* o : other->m_items) addObject(o);
}

void Array::removeObjectAtIndex(size_t i) {
    if (i >= m_items.size()) return;
    Ref* o = m_items[i];
    m_items.erase(m_items.begin() + static_cast<long>(i));
    o->release();
}

void Array::removeObject(Ref* o) {
    long i = indexOfObject(o);
    if (i >= 0) removeObjectAtIndex(static_cast<size_t>(i));
}

void Array::removeLastObject() {
    if (!m_items.empty()) removeObjectAtIndex(m_items.size() - 1);
}

void Array::removeAllObjects() {
    Items old;
    old.swap(m_items);
    for (Ref* o : old) o->release();
}

void Array::adoptObjects(Ref* const* first, Ref* const* last) {
    m_items.reserve(m_items.size() + static_cast<size_t>(last - first));
    for (Ref* const* o = first; o != last; ++o)
        if (*o) m_items.push_back(*o);
}

bool Array::containsObject(const Ref* o) const { return indexOfObject(o) >= 0; }

long Array::indexOfObject(const Ref* o) const {
    auto it = std::find(m_items.begin(), m_items.end(), o);
    return it == m_items.end() ? -1 : static_cast<long>(it - m_items.begin());
}

void Array::replaceObjectAtIndex(size_t i, Ref* o) {
    if (i >= m_items.size() || !o) return;
    o->retain();
    Ref* old = m_items[i];
    m_items[i] = o;
    old->release();
}

void Array::exchangeObjectAtIndex(size_t a, size_t b) {
    if (a < m_items.size() && b < m_items.size()) std::swap(m_items[a], m_items[b]);
}

Dictionary* Dictionary::create() {
    auto* d = new Dictionary();
    d->autorelease();
    return d;
}

Dictionary::~Dictionary() { removeAllObjects(); }

namespace {

// Cheap checks first: most keys differ in length or first letter.
inline bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && std::memcmp(a.data(), b.data(), a.size()) == 0));
}

// One of 64 bits for a key: a key whose bit is not yet set is not yet among the members.
inline std::uint64_t keyBit(std::string_view k) {
    const unsigned h = k.empty() ? 0u
                                 : static_cast<unsigned char>(k.front()) * 31u + static_cast<unsigned char>(k.back()) * 7u +
                                       static_cast<unsigned>(k.size());
    return std::uint64_t{1} << (h & 63u);
}

inline bool hasLeaf(const Dictionary::Pending& m) { return m.value || m.text.data(); }

// Longer texts than a member's length field holds are made at once.
constexpr size_t kLongestText = (size_t{1} << 30) - 1;

// The leaf a member holds as an object: its value, or its text made into a string when it
// can't stay text in a kept block; null when it stays text.
Ref* heldLeaf(const Dictionary::Pending& p, bool inTexts) {
    if (p.value) return p.value;
    if (inTexts && p.text.size() <= kLongestText) return nullptr;
    return new String(p.text.data(), p.text.size());
}

}  // namespace

Dictionary::Member Dictionary::ownMember(std::string_view key, Ref* value) {
    Member m{};
    m.key = "";
    m.keyLength = static_cast<unsigned>(key.size());
    m.setValue(value);
    if (!key.empty()) {
        auto* k = static_cast<char*>(takeSmallBlock(key.size()));
        std::memcpy(k, key.data(), key.size());
        m.key = k;
        m.flags |= Member::kOwnKey;
    }
    return m;
}

void Dictionary::letGo(Member& m) {
    if (Ref* v = m.value()) v->release();
    if (m.ownKey()) giveSmallBlock(const_cast<char*>(m.key), m.keyLength);
}

// The first leaf asked for makes all of them, in member order: a page reads most of a
// record it reads at all, and leaves made in the order they are freed keep the block
// caches in address order (made in the order asked, a whole reply read took twice as long).
Ref* Dictionary::valueAt(size_t i) const {
    if (m_items[i].isText()) {
        for (Member& m : m_items)
            if (m.isText()) m.setValue(new String(m.leaf.text, m.textLength()));
        m_holds = true;
    }
    return m_items[i].value();
}

void Dictionary::ownAll() {
    for (size_t i = 0; i < m_items.size(); ++i) {
        valueAt(i);
        Member& m = m_items[i];
        if (!m.ownKey() && m.keyLength) {
            Member own = ownMember(keyOf(m), m.value());
            m.key = own.key;
            m.flags |= Member::kOwnKey;
        }
    }
    m_holds = true;
}

// A member new to the dictionary: its texts kept where they are when they lie in m_texts.
void Dictionary::add(const Pending& p, bool inTexts) {
    Ref* v = heldLeaf(p, inTexts);
    if (!inTexts) {
        m_items.push_back(ownMember(p.key, v));
        m_holds = true;
        return;
    }
    Member m{};
    m.key = p.key.data();
    m.keyLength = static_cast<unsigned>(p.key.size());
    if (v) m.setValue(v);
    else m.setText(p.text.data(), p.text.size());
    m_items.push_back(m);
    if (v) m_holds = true;
}

void Dictionary::buildIndex() const {
    m_sorted.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) m_sorted[i] = static_cast<unsigned>(i);
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [this](unsigned x, unsigned y) { return keyOf(m_items[x]) < keyOf(m_items[y]); });
}

std::vector<unsigned>::iterator Dictionary::sortedPosition(std::string_view key) const {
    return std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                            [this](unsigned i, std::string_view k) { return keyOf(m_items[i]) < k; });
}

long Dictionary::indexOf(std::string_view key) const {
    if (m_items.size() <= kLinear) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (sameKey(keyOf(m_items[i]), key)) return static_cast<long>(i);
        return -1;
    }
    if (m_sorted.size() != m_items.size()) buildIndex();
    auto it = sortedPosition(key);
    return it != m_sorted.end() && keyOf(m_items[*it]) == key ? static_cast<long>(*it) : -1;
}

// One search finds the member to replace; a new one is appended and, when the index is
// kept, put in its place there.
void Dictionary::setObject(Ref* o, const std::string& key) {
    if (!o) return;
    o->retain();
    long i = indexOf(key);
    if (i >= 0) {
        Member& m = m_items[static_cast<size_t>(i)];
        Ref* old = m.value();
        m.setValue(o);
        m_holds = true;
        if (old) old->release();
        return;
    }
    const bool indexed = m_items.size() > kLinear && m_sorted.size() == m_items.size();
    auto at = indexed ? sortedPosition(key) : m_sorted.end();
    if (indexed) m_sorted.insert(at, static_cast<unsigned>(m_items.size()));
    m_items.push_back(ownMember(key, o));
    m_holds = true;
}

// The reader's common case: an empty dictionary, a few members with distinct keys, every
// text in the kept block. Written straight in; false (nothing done) at a possible repeat.
bool Dictionary::fillFresh(const Pending* first, const Pending* last) {
    std::uint64_t seen = 0;
    for (const Pending* m = first; m != last; ++m) {
        if (m->text.size() > kLongestText) return false;
        const std::uint64_t bit = keyBit(m->key);
        if (seen & bit)
            for (const Pending* e = first; e != m; ++e)
                if (sameKey(e->key, m->key)) return false;
        seen |= bit;
    }
    // Written field by field through a pointer: a member put together aside and copied in
    // is read back before its first store completes, and that waits for the block, which
    // is usually not in the cache yet.
    m_items.resize(static_cast<size_t>(last - first));
    Member* out = m_items.data();
    bool holds = false;
    for (const Pending* m = first; m != last; ++m) {
        if (!hasLeaf(*m)) continue;
        out->key = m->key.data();
        out->keyLength = static_cast<unsigned>(m->key.size());
        if (m->value) {
            out->leaf.value = m->value;
            out->flags = 0;
            holds = true;
        } else {
            out->leaf.text = m->text.data();
            out->flags = Member::kIsText | static_cast<unsigned>(m->text.size());
        }
        ++out;
    }
    m_items.resize(static_cast<size_t>(out - m_items.data()));
    m_holds = m_holds || holds;
    return true;
}

void Dictionary::adoptMembers(const Pending* first, const Pending* last, Ref* texts) {
    const size_t n = static_cast<size_t>(last - first);
    if (texts && texts != m_texts) {
        // One block is kept: what lies in an earlier one is made the dictionary's own.
        if (m_texts) {
            ownAll();
            m_texts->release();
        }
        texts->retain();
        m_texts = texts;
    }
    const bool inTexts = texts != nullptr;
    if (inTexts && m_items.empty() && n <= kLinear && fillFresh(first, last)) return;
    if (!m_items.empty() || n <= kLinear) {
        // Into an empty dictionary only a key whose bit was seen can be a repeat.
        const bool fresh = m_items.empty();
        std::uint64_t seen = 0;
        m_items.reserve(m_items.size() + n);
        for (const Pending* m = first; m != last; ++m) {
            if (!hasLeaf(*m)) continue;
            const std::uint64_t bit = keyBit(m->key);
            long i = !fresh || (seen & bit) ? indexOf(m->key) : -1;
            seen |= bit;
            if (i < 0 && m_items.size() >= kLinear) {
                // Past the linear search the index takes it.
                Ref* v = heldLeaf(*m, false);
                setObject(v, std::string(m->key));
                v->release();
                continue;
            }
            if (i < 0) {
                add(*m, inTexts);
                continue;
            }
            Member& kept = m_items[static_cast<size_t>(i)];
            Ref* old = kept.value();
            if (Ref* now = heldLeaf(*m, inTexts)) {
                kept.setValue(now);
                m_holds = true;
            } else {
                kept.setText(m->text.data(), m->text.size());
            }
            if (old) old->release();
        }
        return;
    }
    m_items.reserve(n);
    for (const Pending* m = first; m != last; ++m)
        if (hasLeaf(*m)) add(*m, inTexts);
    buildIndex();
    mergeDuplicates();
}

// Each run of equal keys in the index keeps its first member, with the run's last value.
void Dictionary::mergeDuplicates() {
    std::vector<bool> dropped;
    for (size_t r = 0; r < m_sorted.size();) {
        size_t end = r + 1;
        while (end < m_sorted.size() && keyOf(m_items[m_sorted[end]]) == keyOf(m_items[m_sorted[r]])) ++end;
        if (end - r > 1) {
            if (dropped.empty()) dropped.assign(m_items.size(), false);
            Member& kept = m_items[m_sorted[r]];
            Member& lastOne = m_items[m_sorted[end - 1]];
            if (Ref* v = kept.value()) v->release();
            kept.takeLeafOf(lastOne);
            lastOne.setValue(nullptr);  // its leaf is now the kept member's
            for (size_t k = r + 1; k < end; ++k) {
                letGo(m_items[m_sorted[k]]);
                dropped[m_sorted[k]] = true;
            }
        }
        r = end;
    }
    if (dropped.empty()) return;
    size_t out = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (dropped[i]) continue;
        m_items[out++] = m_items[i];
    }
    m_items.erase(m_items.begin() + static_cast<long>(out), m_items.end());
    m_sorted.clear();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    long i = indexOf(key);
    return i < 0 ? nullptr : valueAt(static_cast<size_t>(i));
}

const String* Dictionary::valueForKey(const std::string& key) const {
    static String* empty = [] { return new String(); }();
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s : empty;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    long i = indexOf(key);
    if (i < 0) return;
    Member gone = m_items[static_cast<size_t>(i)];
    m_items.erase(m_items.begin() + i);
    m_sorted.clear();
    letGo(gone);
}

void Dictionary::removeAllObjects() {
    decltype(m_items) old;
    old.swap(m_items);
    m_sorted.clear();
    Ref* texts = m_texts;
    m_texts = nullptr;
    const bool holds = m_holds;
    m_holds = false;
    if (holds)
        for (Member& m : old) letGo(m);
    if (texts) texts->release();
}

Array* Dictionary::allKeys() const {
    std::vector<std::string> k = keys();
    Array* a = Array::createWithCapacity(k.size());
    for (const std::string& key : k) a->addObject(String::create(key));
    return a;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> k;
    k.reserve(m_items.size());
    for (const Member& m : m_items) k.emplace_back(keyOf(m));
    std::sort(k.begin(), k.end());
    return k;
}

} // namespace eng
