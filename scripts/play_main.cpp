// Headless play driver: boots the engine as the host would, runs the first scene on the
// virtual clock and prints one line per stage event on stdout. Engine log lines go to stderr.
#include "EntryPoints.h"
#include "Director.h"
#include "FileUtils.h"
#include "GLView.h"
#include "Log.h"
#include "StageWatcher.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <sys/stat.h>

#ifndef BM_RESOURCES_DIR
#define BM_RESOURCES_DIR "resources"
#endif
#ifndef BM_WRITABLE_DIR
#define BM_WRITABLE_DIR "writable"
#endif

namespace {

const char kUsage[] =
    "usage: scripts/play [--account-server HOST:PORT] [--seconds S]\n"
    "\n"
    "Boots the game headless and plays it on the virtual clock, printing one line per event:\n"
    "  scene: <class>   the running scene changed\n"
    "  open: <class>    a screen was put on top of the running scene\n"
    "\n"
    "  --account-server HOST:PORT   account server to log in to (HOST may be [v6 address])\n"
    "  --seconds S                  virtual seconds to play (default 2)\n"
    "  -h, --help                   this text\n";

struct Options {
    std::string accountServer;
    double seconds = 2.0;
};

bool isHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isV6Char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

// HOST:PORT with HOST a name, a dotted address or a bracketed IPv6 address, PORT 1..65535.
bool validHostPort(const std::string& s) {
    size_t colon = s.rfind(':');
    if (colon == std::string::npos) return false;
    std::string host = s.substr(0, colon), port = s.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    long p = std::strtol(port.c_str(), nullptr, 10);
    if (p < 1 || p > 65535) return false;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        std::string v6 = host.substr(1, host.size() - 2);
        if (v6.find(':') == std::string::npos) return false;
        for (char c : v6)
            if (!isV6Char(c)) return false;
        return true;
    }
    if (host.empty() || host.size() > 253) return false;
    if (host.front() == '-' || host.front() == '.' || host.back() == '-') return false;
    for (char c : host)
        if (!isHostChar(c)) return false;
    return true;
}

// 0: go on; otherwise the exit status (after --help or a usage error).
int parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string value;
        bool hasValue = false;
        size_t eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = a.substr(eq + 1);
            a = a.substr(0, eq);
            hasValue = true;
        }
        auto take = [&](const char* what) -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                std::cerr << "bm_play: " << a << " needs " << what << "\n" << kUsage;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return -1;
        } else if (a == "--account-server") {
            if (!take("HOST:PORT")) return 2;
            if (!validHostPort(value)) {
                std::cerr << "bm_play: --account-server wants HOST:PORT (port 1-65535), got '" << value << "'\n";
                return 2;
            }
            opt.accountServer = value;
        } else if (a == "--seconds") {
            if (!take("a number of seconds")) return 2;
            char* end = nullptr;
            errno = 0;
            double s = std::strtod(value.c_str(), &end);
            if (value.empty() || *end || errno || !(s > 0) || s > 86400) {
                std::cerr << "bm_play: --seconds wants a number above 0 (at most 86400), got '" << value << "'\n";
                return 2;
            }
            opt.seconds = s;
        } else {
            std::cerr << "bm_play: unknown argument '" << argv[i] << "'\n" << kUsage;
            return 2;
        }
    }
    return 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (int rc = parseArgs(argc, argv, opt)) return rc < 0 ? 0 : rc;

    if (!opt.accountServer.empty()) std::cout << "account-server: " << opt.accountServer << std::endl;

    eng::FileUtils& files = eng::FileUtils::shared();
    files.setPackageRoot(BM_RESOURCES_DIR);
    files.setWritableRoot(BM_WRITABLE_DIR);
    if (!isDirectory(BM_RESOURCES_DIR)) eng::log("package root %s is not there", BM_RESOURCES_DIR);
    // Seeded from the real time once; from then on the frame loop moves it.
    eng::WallClock::set(static_cast<double>(std::time(nullptr)));

    play::StageWatcher watcher([](const std::string& line) { std::cout << line << std::endl; });
    watcher.install();

    eng::Director* d = eng::Director::shared();
    int rc = 0;
    // Started as the host starts the library: the renderer's first surface at 960×640.
    BM_RENDERER_NATIVE(nativeInit)(nullptr, nullptr, 960, 640);
    if (!d->getRunningScene()) {
        std::cerr << "bm_play: the application did not launch\n";
        rc = 1;
    } else {
        long frames = std::lround(opt.seconds / d->getAnimationInterval());
        for (long i = 0; i < frames && !d->isEnded(); ++i) d->mainLoop();
        watcher.check();
    }
    watcher.uninstall();
    d->end();
    eng::AutoreleasePool::shared().drain();
    gameentry::appShutdown();
    eng::GLView::destroy();

    const auto& missing = eng::LogCapture::shared().missingNames();
    if (!missing.empty()) {
        std::cerr << "bm_play: " << missing.size() << " resource(s) missing from the package:\n";
        for (const auto& m : missing) std::cerr << "  " << m << "\n";
    }
    return rc;
}
