/*
 * Keeps a global pointer to the application object, cleared by its destructor, and turns a
 * successful launch into 0, a failed one into 1.
 */
#include "Application.h"
#include "Log.h"

namespace eng {

static Application* g_app = nullptr;

Application::Application() {
    logAssert(g_app == nullptr, "a second application object");
    g_app = this;
}

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::shared() { return g_app; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

} // namespace eng
