#pragma once
// The application object: one per process; the game derives from it.
namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* shared();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs the launch handler; the host then drives frames through the director.
    int run();
};

} // namespace eng
