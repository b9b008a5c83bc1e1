#pragma once
// Package files (read-only, found by relative name) and the writable folder.
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& shared();

    void setPackageRoot(const std::string& dir);
    const std::string& getPackageRoot() const { return m_packageRoot; }
    void setWritableRoot(const std::string& dir);
    // Ends with a separator.
    std::string getWritablePath() const;

    // The package path of a relative name; an absolute path is returned as it is.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    // Whole-file contents; null (and size 0) on failure. The caller frees with delete[].
    unsigned char* getFileData(const std::string& path, const char* mode, unsigned long* size) const;
    bool readFile(const std::string& path, std::string& out) const;
    bool writeFile(const std::string& path, const std::string& data) const;

private:
    std::string m_packageRoot = ".";
    std::string m_writableRoot = "./writable";
};

} // namespace eng
