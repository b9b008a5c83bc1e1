package org.courtside.game;

/**
 * The host's GL renderer, as far as the library sees it: the native method it declares and
 * calls when its surface is created, and the loading of the library.
 */
public final class GameRenderer {
    private native void nativeInit(int width, int height);

    /** The GL thread's surface-created step. */
    public void onSurfaceCreated(int width, int height) { nativeInit(width, height); }

    // ---- Used by the native tests.

    /** Loads the library from its full path, as System.loadLibrary does on the device. */
    public static void loadLibrary(String path) { System.load(path); }

    public static void surfaceCreated(int width, int height) { new GameRenderer().onSurfaceCreated(width, height); }
}
