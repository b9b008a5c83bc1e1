#pragma once
// Stored settings: typed values by key, kept in memory and written by flush() to
// "UserDefault.json" in the writable folder (a JSON object, key → string, integer, number
// or boolean). A new store reads that file back. Values not flushed are lost when the
// store goes away, as they would be when the process dies.
//
// Reading a value as another type converts where the text allows it: an integer read as a
// string is its decimal text, a boolean is "true"/"false", the text "12" reads as the
// integer 12; a missing key or text that is not a value of the asked type gives the default.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class UserDefault {
public:
    static UserDefault& shared();
    // Drops the store without writing; the next shared() reads the file again.
    static void purge();
    // Empties the store and removes its file (test isolation).
    static void resetForTests();
    // Whether the settings file exists in the writable folder.
    static bool fileExists();
    static std::string filePath();

    std::string getStringForKey(const std::string& key, const std::string& def = std::string()) const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    bool getBoolForKey(const std::string& key, bool def = false) const;
    float getFloatForKey(const std::string& key, float def = 0.0f) const;
    double getDoubleForKey(const std::string& key, double def = 0.0) const;

    void setStringForKey(const std::string& key, const std::string& value);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);

    bool hasKey(const std::string& key) const { return m_values.count(key) > 0; }
    void removeKey(const std::string& key);
    std::vector<std::string> keys() const;
    bool hasUnflushedChanges() const { return m_dirty; }

    // Writes every value to a temporary file and renames it over the settings file, so the
    // file is always either the old or the new whole. False (and logged) on failure.
    bool flush();
    // How many times flush() ran on this store (each one writes and syncs the file).
    int flushCount() const { return m_flushes; }

private:
    UserDefault();
    void load();

    enum class Kind { String, Integer, Bool, Double };
    struct Value {
        Kind kind = Kind::String;
        std::string s;
        int64_t i = 0;
        bool b = false;
        double d = 0;
    };
    const Value* find(const std::string& key) const;
    void set(const std::string& key, Value v);

    std::map<std::string, Value> m_values;
    bool m_dirty = false;
    int m_flushes = 0;

    static std::unique_ptr<UserDefault> s_instance;
};

} // namespace eng
