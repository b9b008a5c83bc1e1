#pragma once
// The stored settings the game keeps values in, as a small interface so the game does not
// depend on how the store is kept. The engine's settings store plugs in through an adapter
// (setSettingsStore); until one is installed an in-memory store is used.
#include <map>
#include <string>

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string getStringForKey(const std::string& key, const std::string& def = std::string()) const = 0;
    virtual void setStringForKey(const std::string& key, const std::string& value) = 0;
    virtual bool getBoolForKey(const std::string& key, bool def = false) const = 0;
    virtual void setBoolForKey(const std::string& key, bool value) = 0;
    // Writes the store to disk; false when that failed.
    virtual bool flush() = 0;
};

// Kept in memory only; flush() counts the writes.
class MemorySettingsStore : public SettingsStore {
public:
    std::string getStringForKey(const std::string& key, const std::string& def = std::string()) const override;
    void setStringForKey(const std::string& key, const std::string& value) override;
    bool getBoolForKey(const std::string& key, bool def = false) const override;
    void setBoolForKey(const std::string& key, bool value) override;
    bool flush() override;

    bool hasKey(const std::string& key) const;
    int flushCount() const { return m_flushes; }
    void clear();

private:
    std::map<std::string, std::string> m_strings;
    std::map<std::string, bool> m_bools;
    int m_flushes = 0;
};

// The store in use; never null. setSettingsStore(nullptr) goes back to the built-in
// in-memory store. The caller keeps ownership of a store it installs.
SettingsStore& settingsStore();
void setSettingsStore(SettingsStore* store);
MemorySettingsStore& builtInSettingsStore();
