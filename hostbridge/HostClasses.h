#pragma once
// The host application's Java classes, by their fully qualified JNI names. Renaming the host's
// package means changing this file only.

namespace hostbridge {

// The main activity: version update, web page, lottery page, exit and the 360 and Baidu calls.
constexpr const char* kActivityClass = "org/courtside/game/GameActivity";
// The 91 channel's class; a host built without the 91 SDK does not have it.
constexpr const char* kNd91Class = "org/courtside/game/Nd91Channel";
// The GL renderer whose native methods the library exports.
constexpr const char* kRendererClass = "org/courtside/game/GameRenderer";

} // namespace hostbridge

// The exported C name of a native method of the renderer class, e.g.
// extern "C" JNIEXPORT void JNICALL BM_RENDERER_NATIVE(nativeInit)(JNIEnv*, jobject, jint, jint).
// Keep in step with kRendererClass (JNI's mangling: '/' becomes '_').
#define BM_RENDERER_NATIVE(method) Java_org_courtside_game_GameRenderer_##method
