/*
 * Resolves file names against a package root and reads and writes whole files. Both roots are
 * stored without a trailing slash, and the path functions add the separator themselves. The
 * reading and writing functions use the path exactly as given, so a relative package name has to
 * go through fullPathForFilename first.
 */
#include "FileUtils.h"
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <fstream>
#include <sys/stat.h>

namespace eng {

FileUtils& FileUtils::shared() {
    static FileUtils f;
    return f;
}

// Turns "/data//" into "/data" but leaves a lone "/" as it is.
static std::string stripSlash(std::string d) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

void FileUtils::setPackageRoot(const std::string& dir) { m_packageRoot = stripSlash(dir); }

void FileUtils::setWritableRoot(const std::string& dir) {
    m_writableRoot = stripSlash(dir);
    ::mkdir(m_writableRoot.c_str(), 0755);
}

std::string FileUtils::getWritablePath() const { return m_writableRoot + "/"; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // An empty name stays empty instead of turning into the package directory.
    if (name.empty()) return std::string();
    if (name[0] == '/') return name;
    return m_packageRoot + "/" + name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st;
    // Only regular files count; a directory gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

unsigned char* FileUtils::getFileData(const std::string& path, const char* mode, unsigned long* size) const {
    if (size) *size = 0;
    if (path.empty() || !mode) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), mode);
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    long len = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (len < 0) {
        std::fclose(f);
        return nullptr;
    }
    // The caller owns this array and frees it with delete[]. The extra byte holds a terminating
    // zero that size doesn't count, so an empty file gives a non-null buffer with size 0, while
    // null means failure.
    auto* buf = new unsigned char[static_cast<size_t>(len) + 1];
    size_t got = std::fread(buf, 1, static_cast<size_t>(len), f);
    std::fclose(f);
    buf[got] = 0;
    if (size) *size = got;
    return buf;
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    // Sized once from the file and read with plain calls, no stream buffer: a page's first
    // open reads a dozen files, most of them small.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // One byte more than its size, so a file that grew since is seen to and read to its end.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    bool ok = true;
    for (;;) {
        // For an unchanged 10-byte file the buffer is 11 bytes: the first read normally gets 10,
        // the next returns 0 and ends the loop. Only a file that grew fills the buffer and doubles
        // it.
        if (got == out.size()) out.resize(out.size() * 2);
        const ssize_t n = ::read(fd, &out[got], out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Cuts off the unused space. After a read error, out keeps the bytes read so far and the
    // result is false.
    out.resize(got);
    return ok;
}

bool FileUtils::writeFile(const std::string& path, const std::string& data) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace eng
