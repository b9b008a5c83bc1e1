#include "FileUtils.h"
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace eng {

FileUtils& FileUtils::shared() {
    static FileUtils f;
    return f;
}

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
    if (name.empty()) return std::string();
    if (name[0] == '/') return name;
    return m_packageRoot + "/" + name;
}

bool FileUtils::isFileExist(const std::string& path) const {
    struct stat st;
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
    auto* buf = new unsigned char[static_cast<size_t>(len) + 1];
    size_t got = std::fread(buf, 1, static_cast<size_t>(len), f);
    std::fclose(f);
    buf[got] = 0;
    if (size) *size = got;
    return buf;
}

bool FileUtils::readFile(const std::string& path, std::string& out) const {
    // Sized once from the file and read in one call: a page's first open reads a dozen.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(&out[0], 1, out.size(), f);
    // A file that grew since the size was taken is read to its end.
    char more[4096];
    for (size_t n; got == out.size() && (n = std::fread(more, 1, sizeof more, f)) > 0;) {
        out.append(more, n);
        got += n;
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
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
