#include "Containers.h"
#include "Log.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace eng {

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

int String::intValue() const { return std::atoi(m_string.c_str()); }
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
    std::vector<Ref*> old;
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

std::vector<Dictionary::Member>::iterator Dictionary::lowerBound(const std::string& key) {
    return std::lower_bound(m_items.begin(), m_items.end(), key,
                            [](const Member& m, const std::string& k) { return m.key < k; });
}

std::vector<Dictionary::Member>::const_iterator Dictionary::find(const std::string& key) const {
    auto it = std::lower_bound(m_items.begin(), m_items.end(), key,
                               [](const Member& m, const std::string& k) { return m.key < k; });
    return it != m_items.end() && it->key == key ? it : m_items.end();
}

// One search finds both the member to replace and the place to insert.
template <class K>
void Dictionary::set(Ref* o, K&& key) {
    if (!o) return;
    o->retain();
    auto it = lowerBound(key);
    if (it != m_items.end() && it->key == key) {
        Ref* old = it->value;
        it->value = o;
        old->release();
    } else {
        m_items.insert(it, Member{std::forward<K>(key), o});
    }
}

void Dictionary::setObject(Ref* o, const std::string& key) { set(o, key); }
void Dictionary::setObject(Ref* o, std::string&& key) { set(o, std::move(key)); }

void Dictionary::adoptMembers(Member* first, Member* last) {
    if (!m_items.empty()) {
        for (Member* m = first; m != last; ++m) {
            if (!m->value) continue;
            set(m->value, std::move(m->key));
            m->value->release();
        }
        return;
    }
    m_items.reserve(static_cast<size_t>(last - first));
    for (Member* m = first; m != last; ++m)
        if (m->value) m_items.push_back(std::move(*m));
    // Stable, so that of equal keys the later member ends last and is the one kept.
    auto byKey = [](const Member& x, const Member& y) { return x.key < y.key; };
    if (m_items.size() <= 16) {
        for (size_t i = 1; i < m_items.size(); ++i) {
            if (!byKey(m_items[i], m_items[i - 1])) continue;
            Member m = std::move(m_items[i]);
            size_t j = i;
            for (; j > 0 && byKey(m, m_items[j - 1]); --j) m_items[j] = std::move(m_items[j - 1]);
            m_items[j] = std::move(m);
        }
    } else {
        std::stable_sort(m_items.begin(), m_items.end(), byKey);
    }
    size_t out = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i + 1 < m_items.size() && m_items[i + 1].key == m_items[i].key) {
            m_items[i].value->release();
            continue;
        }
        if (out != i) m_items[out] = std::move(m_items[i]);
        ++out;
    }
    m_items.erase(m_items.begin() + static_cast<long>(out), m_items.end());
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = find(key);
    return it == m_items.end() ? nullptr : it->value;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    static String* empty = [] { return new String(); }();
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s : empty;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = lowerBound(key);
    if (it == m_items.end() || it->key != key) return;
    Ref* old = it->value;
    m_items.erase(it);
    old->release();
}

void Dictionary::removeAllObjects() {
    std::vector<Member> old;
    old.swap(m_items);
    for (Member& m : old) m.value->release();
}

Array* Dictionary::allKeys() const {
    Array* a = Array::createWithCapacity(m_items.size());
    for (const Member& m : m_items) a->addObject(String::create(m.key));
    return a;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> k;
    k.reserve(m_items.size());
    for (const Member& m : m_items) k.push_back(m.key);
    return k;
}

} // namespace eng
