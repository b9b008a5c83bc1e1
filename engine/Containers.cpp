#include "Containers.h"
#include "Log.h"
#include <algorithm>
#include <charconv>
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

std::optional<int> readInt(const std::string& text) {
    // from_chars takes no '+', no space and no base prefix: exactly the form wanted.
    int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<int> intLeaf(const std::string& text) { return text.empty() ? std::optional<int>(0) : readInt(text); }

std::optional<int> intLeaf(const Ref* leaf) {
    if (!leaf) return 0;
    if (auto* s = dynamic_cast<const String*>(leaf)) return intLeaf(s->getString());
    return std::nullopt;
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
    std::vector<Ref*> old;
    old.swap(m_items);
    for (Ref* o : old) o->release();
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

void Dictionary::setObject(Ref* o, const std::string& key) {
    if (!o) return;
    o->retain();
    auto it = m_items.find(key);
    if (it != m_items.end()) {
        Ref* old = it->second;
        it->second = o;
        old->release();
    } else {
        m_items.emplace(key, o);
    }
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : it->second;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    static String* empty = [] { return new String(); }();
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s : empty;
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = m_items.find(key);
    if (it == m_items.end()) return;
    Ref* old = it->second;
    m_items.erase(it);
    old->release();
}

void Dictionary::removeAllObjects() {
    std::map<std::string, Ref*> old;
    old.swap(m_items);
    for (auto& kv : old) kv.second->release();
}

Array* Dictionary::allKeys() const {
    Array* a = Array::createWithCapacity(m_items.size());
    for (auto& kv : m_items) a->addObject(String::create(kv.first));
    return a;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> k;
    for (auto& kv : m_items) k.push_back(kv.first);
    return k;
}

} // namespace eng
