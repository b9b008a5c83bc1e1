/*
 * Formats printf-style messages and keeps them as lines in one process-wide store, echoing each to
 * stderr while echo is on. Failed checks and missing resources go into the same store; a missing
 * resource also raises a separate count and name list, which clear() resets together with the
 * lines.
 */
#include "Log.h"
#include <cstdarg>
#include <cstdio>

namespace eng {

static const char* kAssertPrefix = "Assert failed: ";

LogCapture& LogCapture::shared() {
    static LogCapture c;
    return c;
}

void LogCapture::add(const std::string& line) {
    m_lines.push_back(line);
    if (m_echo) std::fprintf(stderr, "%s\n", line.c_str());
}

void LogCapture::addMissing(const std::string& what) {
    ++m_missing;
    m_missingNames.push_back(what);
}

std::vector<std::string> LogCapture::assertions() const {
    std::vector<std::string> out;
    // Searching back from position 0 can match only at the start, so a line that mentions the
    // prefix further on is left out.
    for (auto& l : m_lines)
        if (l.rfind(kAssertPrefix, 0) == 0) out.push_back(l);
    return out;
}

bool LogCapture::contains(const std::string& needle) const {
    for (auto& l : m_lines)
        if (l.find(needle) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    m_lines.clear();
    m_missingNames.clear();
    m_missing = 0;
}

std::string formatV(const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    // The first pass only measures, and on a copy, because vsnprintf leaves the list it has read
    // unusable for the second pass.
    int n = std::vsnprintf(nullptr, 0, fmt, ap2);
    va_end(ap2);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(&out[0], out.size() + 1, fmt, ap);
    return out;
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string out = formatV(fmt, ap);
    va_end(ap);
    LogCapture::shared().add(out);
}

void logAssert(bool cond, const char* msg) {
    if (cond) return;
    LogCapture::shared().add(std::string(kAssertPrefix) + (msg ? msg : ""));
}

void logMissingResource(const char* kind, const std::string& name) {
    std::string what = std::string(kind) + " " + name;
    LogCapture::shared().add("error: missing " + what);
    LogCapture::shared().addMissing(what);
}

} // namespace eng
