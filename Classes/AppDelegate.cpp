#include "AppDelegate.h"
#include "Director.h"
#include "GLView.h"
#include "HelloWorldScene.h"
#include "MyPurchase.h"
#include "MySqlite.h"
#include "PlayerState.h"
#include "SoundEngine.h"

AppDelegate::AppDelegate() {}

AppDelegate::~AppDelegate() {
    CMySqlite::MyClose();
    eng::SoundEngine::shared().end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Every launch: a game update ships a new database in the package.
    copyData(GAME_DATABASE_NAME);
    MyPurchase::sharedPurchase()->loadPlugin();

    eng::Director* director = eng::Director::shared();
    director->setOpenGLView(eng::GLView::shared());
    director->setAnimationInterval(1.0 / 60);

    // A failed open is logged by the opener; the first scene runs anyway.
    global_pDB = CMySqlite::MyOpen();

    director->runWithScene(HelloWorld::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::shared()->stopAnimation();
    eng::SoundEngine::shared().pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::shared()->startAnimation();
    eng::SoundEngine::shared().resumeBackgroundMusic();
}
