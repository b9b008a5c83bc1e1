#include "Containers.h"
#include "Log.h"
#include <algorithm>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace eng {

void* String::operator new(size_t size) { return takeSmallBlock(size); }
void String::operator delete(void* p, size_t size) { giveSmallBlock(p, size); }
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
inline bool sameKey(const std::string& a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a[0] == b[0]) && a.compare(b) == 0;
}

}  // namespace

void Dictionary::buildIndex() const {
    m_sorted.resize(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) m_sorted[i] = static_cast<unsigned>(i);
    std::stable_sort(m_sorted.begin(), m_sorted.end(),
                     [this](unsigned x, unsigned y) { return m_items[x].key < m_items[y].key; });
}

std::vector<unsigned>::iterator Dictionary::sortedPosition(std::string_view key) const {
    return std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                            [this](unsigned i, std::string_view k) { return std::string_view(m_items[i].key) < k; });
}

long Dictionary::indexOf(std::string_view key) const {
    if (m_items.size() <= kLinear) {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (sameKey(m_items[i].key, key)) return static_cast<long>(i);
        return -1;
    }
    if (m_sorted.size() != m_items.size()) buildIndex();
    auto it = sortedPosition(key);
    return it != m_sorted.end() && m_items[*it].key == key ? static_cast<long>(*it) : -1;
}

// One search finds the member to replace; a new one is appended and, when the index is
// kept, put in its place there.
template <class K>
void Dictionary::set(Ref* o, K&& key) {
    if (!o) return;
    o->retain();
    long i = indexOf(key);
    if (i >= 0) {
        Ref* old = m_items[static_cast<size_t>(i)].value;
        m_items[static_cast<size_t>(i)].value = o;
        old->release();
        return;
    }
    const bool indexed = m_items.size() > kLinear && m_sorted.size() == m_items.size();
    auto at = indexed ? sortedPosition(key) : m_sorted.end();
    if (indexed) m_sorted.insert(at, static_cast<unsigned>(m_items.size()));
    m_items.push_back(Member{std::forward<K>(key), o});
}

void Dictionary::setObject(Ref* o, const std::string& key) { set(o, key); }
void Dictionary::setObject(Ref* o, std::string&& key) { set(o, std::move(key)); }

namespace {

// One of 64 bits for a key: a key whose bit is not yet set is not yet among the members.
inline std::uint64_t keyBit(std::string_view k) {
    const unsigned h = k.empty() ? 0u
                                 : static_cast<unsigned char>(k.front()) * 31u + static_cast<unsigned char>(k.back()) * 7u +
                                       static_cast<unsigned>(k.size());
    return std::uint64_t{1} << (h & 63u);
}

}  // namespace

void Dictionary::adoptMembers(const Pending* first, const Pending* last) {
    const size_t n = static_cast<size_t>(last - first);
    if (!m_items.empty() || n <= kLinear) {
        // Into an empty dictionary only a key whose bit was seen can be a repeat.
        const bool fresh = m_items.empty();
        std::uint64_t seen = 0;
        m_items.reserve(m_items.size() + n);
        for (const Pending* m = first; m != last; ++m) {
            if (!m->value) continue;
            const std::uint64_t bit = keyBit(m->key);
            long i = !fresh || (seen & bit) ? indexOf(m->key) : -1;
            seen |= bit;
            if (i < 0) {
                if (m_items.size() >= kLinear) {
                    set(m->value, std::string(m->key));
                    m->value->release();
                } else {
                    m_items.emplace_back(m->key, m->value);
                }
                continue;
            }
            m_items[static_cast<size_t>(i)].value->release();
            m_items[static_cast<size_t>(i)].value = m->value;
        }
        return;
    }
    m_items.reserve(n);
    for (const Pending* m = first; m != last; ++m)
        if (m->value) m_items.emplace_back(m->key, m->value);
    buildIndex();
    mergeDuplicates();
}

// Each run of equal keys in the index keeps its first member, with the run's last value.
void Dictionary::mergeDuplicates() {
    std::vector<bool> dropped;
    for (size_t r = 0; r < m_sorted.size();) {
        size_t end = r + 1;
        while (end < m_sorted.size() && m_items[m_sorted[end]].key == m_items[m_sorted[r]].key) ++end;
        if (end - r > 1) {
            if (dropped.empty()) dropped.assign(m_items.size(), false);
            Member& kept = m_items[m_sorted[r]];
            kept.value->release();
            kept.value = m_items[m_sorted[end - 1]].value;
            for (size_t k = r + 1; k < end; ++k) {
                if (k + 1 < end) m_items[m_sorted[k]].value->release();
                dropped[m_sorted[k]] = true;
            }
        }
        r = end;
    }
    if (dropped.empty()) return;
    size_t out = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (dropped[i]) continue;
        if (out != i) m_items[out] = std::move(m_items[i]);
        ++out;
    }
    m_items.erase(m_items.begin() + static_cast<long>(out), m_items.end());
    m_sorted.clear();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    long i = indexOf(key);
    return i < 0 ? nullptr : m_items[static_cast<size_t>(i)].value;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    static String* empty = [] { return new String(); }();
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s : empty;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    long i = indexOf(key);
    if (i < 0) return;
    Ref* old = m_items[static_cast<size_t>(i)].value;
    m_items.erase(m_items.begin() + i);
    m_sorted.clear();
    old->release();
}

void Dictionary::removeAllObjects() {
    decltype(m_items) old;
    old.swap(m_items);
    m_sorted.clear();
    for (Member& m : old) m.value->release();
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
    for (const Member& m : m_items) k.push_back(m.key);
    std::sort(k.begin(), k.end());
    return k;
}

} // namespace eng
