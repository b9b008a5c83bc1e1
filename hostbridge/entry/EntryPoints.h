#pragma once
// What the host calls in the library: the load hook, the renderer's initialisation, and the
// process end. Kept apart from the bridge functions (library calls host), so these may reach
// the application object while the bridge stays below the game.
#include "HostClasses.h"
#include <jni.h>

extern "C" {

// Hands the VM to our JNI helper, then to the plug-in framework's. Returns JNI 1.4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

// Called by the host's GL renderer whenever its surface is created: the first time it starts
// the application at that size; later (the GL context was lost and made again) it only
// rebuilds the GL state and tells the game it came back.
JNIEXPORT void JNICALL BM_RENDERER_NATIVE(nativeInit)(JNIEnv* env, jobject thiz, jint w, jint h);

} // extern "C"

namespace gameentry {

// The process end: destroys the application object (closing the database and ending the
// sound engine). Nothing when no application was started.
void appShutdown();

} // namespace gameentry
