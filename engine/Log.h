#pragma once
// Engine log: printf-style lines captured in memory for tests and echoed to stderr.
#include <string>
#include <vector>

#include <cstdarg>

namespace eng {

// printf-style formatting into a string.
std::string formatV(const char* fmt, va_list ap);

void log(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Logs an assertion line and carries on: a failed check never stops the game.
void logAssert(bool cond, const char* msg);
// A resource the code asked for is not in the package: logged as an error and counted.
void logMissingResource(const char* kind, const std::string& name);

class LogCapture {
public:
    static LogCapture& shared();
    const std::vector<std::string>& lines() const { return m_lines; }
    std::vector<std::string> assertions() const;
    bool contains(const std::string& needle) const;
    int missingResources() const { return m_missing; }
    const std::vector<std::string>& missingNames() const { return m_missingNames; }
    void clear();
    void setEcho(bool echo) { m_echo = echo; }
    bool echo() const { return m_echo; }
    void add(const std::string& line);
    void addMissing(const std::string& what);

private:
    std::vector<std::string> m_lines;
    std::vector<std::string> m_missingNames;
    int m_missing = 0;
    bool m_echo = true;
};

} // namespace eng
