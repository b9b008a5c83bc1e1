/*
 * Keeps settings in memory as typed values, read from one JSON file in the writable folder when
 * shared() is first called. Setters change only the map and mark it dirty; flush() writes the
 * whole map back. Getters convert between kinds and fall back to the caller's default when a value
 * cannot be read as the type asked for. A missing or corrupt file means starting empty, and a
 * failed save leaves the previous file in place, because new content goes to a temporary file that
 * is renamed over the old one.
 */
#include "UserDefault.h"
#include "FileUtils.h"
#include "Log.h"
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

using json = nlohmann::json;

static const char* kFileName = "UserDefault.json";

std::unique_ptr<UserDefault> UserDefault::s_instance;

UserDefault& UserDefault::shared() {
    if (!s_instance) {
        s_instance.reset(new UserDefault());
        s_instance->load();
    }
    return *s_instance;
}

UserDefault::UserDefault() = default;

// The next shared() builds a new instance and reads the file again, so references obtained earlier
// must not be used after this.
void UserDefault::purge() { s_instance.reset(); }

std::string UserDefault::filePath() { return FileUtils::shared().getWritablePath() + kFileName; }

bool UserDefault::fileExists() { return FileUtils::shared().isFileExist(filePath()); }

// Creates no instance if there is none. With the file gone as well, a later first call to shared()
// starts empty.
void UserDefault::resetForTests() {
    // Cleared in place, so a reference someone kept stays valid.
    if (s_instance) {
        s_instance->m_values.clear();
        s_instance->m_dirty = false;
    }
    std::string path = filePath();
    ::unlink(path.c_str());
    ::unlink((path + ".tmp").c_str());
}

// ---- text and numbers

static std::string trimmed(const std::string& s) {
    // The kept text is the range from a up to but not including b; for blank input the two meet
    // and the result is empty.
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Decimal integer text with an optional sign.
static bool parseInteger(const std::string& text, int64_t& out) {
    std::string t = trimmed(text);
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // Rejects empty text and a lone sign.
    if (i == t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    // strtoll reports overflow through errno and does not clear it on success, so an old ERANGE
    // would reject a good number.
    errno = 0;
    long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

// Plain decimal number text (sign, digits, point, exponent); no hex, infinity or NaN.
static bool parseNumber(const std::string& text, double& out) {
    // The form is checked by hand before strtod, which would also take "0x10", "inf" or a number
    // followed by other text.
    std::string t = trimmed(text);
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    // Digits before and after the point are counted together, so ".5" and "5." pass but "." does
    // not.
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exp;
        if (exp == 0) return false;
    }
    if (i != n) return false;
    double v = std::strtod(t.c_str(), nullptr);
    // Well-formed text can still overflow: "1e999" becomes infinity and is refused.
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// The shortest text that reads back as the same double ("2", "0.1", "1e+21").
static std::string shortestText(double d) {
    char buf[40];
    // Precision grows until the text reads back equal: 2.5 gives "2" at one digit and "2.5" at
    // two. Seventeen digits are enough for any finite double.
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

// A float kept as the double of its own shortest text, so 0.1f is stored and shown as 0.1.
static double floatAsDouble(float f) {
    char buf[40];
    // Nine digits are enough for any finite float. Widening 0.1f directly would give about
    // 0.100000001; here "0.1" already reads back as the same float, so the double 0.1 is returned.
    for (int prec = 1; prec <= 9; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

// Only the first text is folded to lower case, so the second must be given in lower case.
static bool lowerEquals(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// ---- reading

const UserDefault::Value* UserDefault::find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

// Each kind has a text form, so a stored value is converted and the default serves a missing key.
std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
    case Kind::String: return v->s;
    case Kind::Integer: return std::to_string(v->i);
    case Kind::Bool: return v->b ? "true" : "false";
    case Kind::Double: return shortestText(v->d);
    }
    return def;
}

static bool toDouble(const std::string& s, double& out) {
    int64_t i;
    // Whole numbers are tried as 64-bit integers first; digits too large for that fall through to
    // parseNumber() and come back as a rounded double.
    if (parseInteger(s, i)) {
        out = static_cast<double>(i);
        return true;
    }
    return parseNumber(s, out);
}

// A value such as 3000000000 gives the default instead of wrapping round.
static int intFrom(int64_t i, int def) { return (i < INT_MIN || i > INT_MAX) ? def : static_cast<int>(i); }

// Truncated toward zero, as a cast would; out of range gives the default.
static int intFrom(double d, int def) {
    // The open bounds admit fractions that truncate into range: 2147483647.9 passes and becomes
    // 2147483647, while 2147483648.0 fails. NaN fails both comparisons, which is why the test is
    // written negated.
    if (!(d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)) return def;
    return static_cast<int>(d);
}

int UserDefault::getIntegerForKey(const std::string& key, int def) const {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
    case Kind::Bool: return v->b ? 1 : 0;
    case Kind::Integer: return intFrom(v->i, def);
    case Kind::Double: return intFrom(v->d, def);
    case Kind::String: {
        int64_t i;
        // Integer text outside the int range ends here with the default. Text such as "-3.7" is
        // not an integer, so it goes on to parseNumber() and yields -3.
        if (parseInteger(v->s, i)) return intFrom(i, def);
        double d;
        if (parseNumber(v->s, d)) return intFrom(d, def);
        return def;
    }
    }
    return def;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
    case Kind::Bool: return v->b;
    case Kind::Integer: return v->i != 0;
    case Kind::Double: return v->d != 0;
    case Kind::String: {
        // Text may be a word in any letter case or a number: " TRUE " is true, "0.0" is false, and
        // "yes" gives the default.
        std::string t = trimmed(v->s);
        if (lowerEquals(t, "true")) return true;
        if (lowerEquals(t, "false")) return false;
        double d;
        if (toDouble(t, d)) return d != 0;
        return def;
    }
    }
    return def;
}

double UserDefault::getDoubleForKey(const std::string& key, double def) const {
    const Value* v = find(key);
    if (!v) return def;
    switch (v->kind) {
    case Kind::Double: return v->d;
    case Kind::Integer: return static_cast<double>(v->i);
    case Kind::Bool: return v->b ? 1.0 : 0.0;
    case Kind::String: {
        double d;
        return toDouble(v->s, d) ? d : def;
    }
    }
    return def;
}

float UserDefault::getFloatForKey(const std::string& key, float def) const {
    if (!hasKey(key)) return def;
    // NaN serves as the default here to mark text that is not a number, since parsed and stored
    // doubles are finite.
    double d = getDoubleForKey(key, std::nan(""));
    // The size test comes before the cast because a double beyond the float range, such as 1e39,
    // cannot be converted meaningfully.
    if (std::isnan(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return def;
    return static_cast<float>(d);
}

// ---- writing

void UserDefault::set(const std::string& key, Value v) {
    m_values[key] = std::move(v);
    // Set even when the new value equals the old one.
    m_dirty = true;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    Value v;
    v.kind = Kind::String;
    v.s = value;
    set(key, std::move(v));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    Value v;
    v.kind = Kind::Integer;
    v.i = value;
    set(key, std::move(v));
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.kind = Kind::Bool;
    v.b = value;
    set(key, std::move(v));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    // JSON has no form for infinity or NaN. The key keeps whatever value it had before.
    if (!std::isfinite(value)) {
        log("error: setting \"%s\" is not a finite number, not stored", key.c_str());
        return;
    }
    Value v;
    v.kind = Kind::Double;
    v.d = value;
    set(key, std::move(v));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log("error: setting \"%s\" is not a finite number, not stored", key.c_str());
        return;
    }
    setDoubleForKey(key, floatAsDouble(value));
}

void UserDefault::removeKey(const std::string& key) {
    // Removing a key that is not there leaves the dirty flag alone.
    if (m_values.erase(key)) m_dirty = true;
}

std::vector<std::string> UserDefault::keys() const {
    std::vector<std::string> out;
    for (auto& kv : m_values) out.push_back(kv.first);
    return out;
}

// ---- the file

void UserDefault::load() {
    m_values.clear();
    m_dirty = false;
    std::string path = filePath();
    // No file is the normal state before the first save, so nothing is logged.
    if (!FileUtils::shared().isFileExist(path)) return;
    std::string text;
    if (!FileUtils::shared().readFile(path, text)) {
        log("error: cannot read settings file %s, starting empty", path.c_str());
        return;
    }
    // With exceptions turned off, a parse error gives a discarded value. That is not an object
    // either, so broken text and valid JSON such as "[1]" take the same path below.
    json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        log("error: corrupt settings file %s, starting empty", path.c_str());
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const json& e = it.value();
        Value v;
        if (e.is_string()) {
            v.kind = Kind::String;
            v.s = e.get<std::string>();
        } else if (e.is_boolean()) {
            v.kind = Kind::Bool;
            v.b = e.get<bool>();
        } else if (e.is_number_integer() && !(e.is_number_unsigned() && e.get<uint64_t>() > INT64_MAX)) {
            // Non-negative integers are parsed as unsigned, and one above INT64_MAX would not fit
            // here. The condition passes it on to the Double branch, so 9223372036854775808 is
            // kept as a double.
            v.kind = Kind::Integer;
            v.i = e.get<int64_t>();
        } else if (e.is_number()) {
            v.kind = Kind::Double;
            v.d = e.get<double>();
        } else {
            // Null, arrays and nested objects end up here. They are not kept in the map, so the
            // next successful flush() drops them from the file.
            log("error: settings file %s: value of \"%s\" is not a setting, ignored", path.c_str(),
                it.key().c_str());
            continue;
        }
        m_values[it.key()] = std::move(v);
    }
}

static bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop moves on by what was accepted; a
        // call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool UserDefault::flush() {
    // Counts attempts, including those that fail.
    ++m_flushes;
    json j = json::object();
    for (auto& kv : m_values) {
        const Value& v = kv.second;
        switch (v.kind) {
        case Kind::String: j[kv.first] = v.s; break;
        case Kind::Integer: j[kv.first] = v.i; break;
        case Kind::Bool: j[kv.first] = v.b; break;
        // A whole double is written with its point, as in 2.0, so it loads again as a Double and
        // not as an Integer.
        case Kind::Double: j[kv.first] = v.d; break;
        }
    }
    std::string text;
    try {
        text = j.dump(2, ' ', false);
    } catch (const json::type_error&) {
        // Text that is not UTF-8 cannot be JSON; keep the rest and mark the bad bytes.
        log("error: a setting holds text that is not UTF-8; bad bytes replaced");
        // Only the file text is altered; the value in memory keeps its original bytes.
        text = j.dump(2, ' ', false, json::error_handler_t::replace);
    }
    text += '\n';

    std::string dir = FileUtils::shared().getWritablePath();
    // The slash is dropped unless the path is just "/". The mkdir result is not checked: an
    // existing folder is the usual case, and a missing one makes the open below fail.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    ::mkdir(dir.c_str(), 0755);

    std::string path = filePath();
    // Kept in the same folder because rename replaces a file in one step only within a file
    // system. A reader then finds either the old content or the new, not half of each.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("error: cannot write settings file %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // Data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Saved at once, since close() and later calls may overwrite errno. A close error is reported
    // only if nothing failed earlier.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("error: cannot write settings file %s: %s", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        // The dirty flag keeps its state and the old settings file is untouched, so the caller can
        // try again.
        return false;
    }
    // The rename itself is durable only once the folder is synced.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder does not fail the flush, as the new file is already in
    // place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    m_dirty = false;
    return true;
}

} // namespace eng
