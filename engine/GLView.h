#pragma once
// Headless stand-in for the GL surface: it only knows its frame size, which is also the window size.
#include "Geometry.h"

namespace eng {

class GLView {
public:
    static GLView* shared();
    static bool exists();
    // Forgets the view (tests start each process state afresh).
    static void destroy();
    void setFrameSize(float w, float h) { m_frame = Size(w, h); }
    const Size& getFrameSize() const { return m_frame; }

private:
    Size m_frame{960, 640};
};

// The GL state a regained context needs rebuilt; headless, so each call is only counted.
struct GLHooks {
    static void invalidateStateCache() { ++invalidated; }
    static void reloadDefaultShaders() { ++shadersReloaded; }
    static void initPrimitives() { ++primitivesInited; }
    static void restoreDefaultState() { ++stateRestored; }
    static void reset() { invalidated = shadersReloaded = primitivesInited = stateRestored = 0; }
    static int invalidated, shadersReloaded, primitivesInited, stateRestored;
};

} // namespace eng
