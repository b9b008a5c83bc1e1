/*
 * Keeps strings and booleans in two separate maps, and hands out the installed store or, without
 * one, a built-in instance made on first use.
 */
#include "SettingsStore.h"

std::string MemorySettingsStore::getStringForKey(const std::string& key, const std::string& def) const {
    auto it = m_strings.find(key);
    return it == m_strings.end() ? def : it->second;
}

void MemorySettingsStore::setStringForKey(const std::string& key, const std::string& value) { m_strings[key] = value; }

bool MemorySettingsStore::getBoolForKey(const std::string& key, bool def) const {
    auto it = m_bools.find(key);
    return it == m_bools.end() ? def : it->second;
}

void MemorySettingsStore::setBoolForKey(const std::string& key, bool value) { m_bools[key] = value; }

// Nothing is written, so this cannot fail; it just counts.
bool MemorySettingsStore::flush() {
    ++m_flushes;
    return true;
}

// The maps are independent: one key may hold both a string and a bool.
bool MemorySettingsStore::hasKey(const std::string& key) const { return m_strings.count(key) || m_bools.count(key); }

void MemorySettingsStore::clear() {
    m_strings.clear();
    m_bools.clear();
    m_flushes = 0;
}

namespace {
SettingsStore* g_store = nullptr;
}

MemorySettingsStore& builtInSettingsStore() {
    static MemorySettingsStore s;
    return s;
}

// Looked up on each call, so a reference kept from before setSettingsStore still names the old
// store.
SettingsStore& settingsStore() { return g_store ? *g_store : builtInSettingsStore(); }

void setSettingsStore(SettingsStore* store) { g_store = store; }
