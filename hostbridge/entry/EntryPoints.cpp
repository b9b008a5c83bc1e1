/*
 * Routes the host's calls into the engine: the load hook passes on the VM, surface creation either
 * starts the application or restores GL state, and shutdown destroys the application. Whether the
 * GL view already exists decides between a first start and a return.
 */
#include "EntryPoints.h"
#include "AppDelegate.h"
#include "GLView.h"
#include "JniHelper.h"
#include "NotificationCenter.h"
#include "PluginJniHelper.h"
#include "Sprite.h"

namespace {

AppDelegate* s_pAppDelegate = nullptr;

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
    hostbridge::JniHelper::setJavaVM(vm);
    plugin::PluginJniHelper::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL BM_RENDERER_NATIVE(nativeInit)(JNIEnv* env, jobject thiz, jint w, jint h) {
    if (eng::GLView::exists()) {
        // Only the GL context was lost: the game goes on where it was.
        eng::GLHooks::invalidateStateCache();
        // Shaders, primitives and textures belong to the lost context, so they are remade before
        // the notification goes out to its observers.
        eng::GLHooks::reloadDefaultShaders();
        eng::GLHooks::initPrimitives();
        eng::TextureCache::shared().reloadAllTextures();
        eng::NotificationCenter::shared().postNotification("event_come_to_foreground", nullptr);
        eng::GLHooks::restoreDefaultState();
        return;
    }
    eng::GLView::shared()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    s_pAppDelegate = new AppDelegate();
    s_pAppDelegate->run();
}

} // extern "C"

namespace gameentry {

void appShutdown() {
    delete s_pAppDelegate;
    // Cleared so that a second call deletes null, which does nothing.
    s_pAppDelegate = nullptr;
}

} // namespace gameentry
