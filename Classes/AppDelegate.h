#pragma once
// The application object: launch, background and foreground, and what the process end closes.
#include "Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate();
    // Closes the game database and ends the sound engine.
    ~AppDelegate() override;

    // Copies and opens the game database, loads the SDK plug-ins and runs the first scene.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop and pauses the music.
    void applicationDidEnterBackground() override;
    // Starts the frame loop and resumes the music.
    void applicationWillEnterForeground() override;
};
