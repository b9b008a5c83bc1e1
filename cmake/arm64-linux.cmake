# Cross-building for the phones' CPU (arm64 Linux) with Debian's cross toolchain
# (crossbuild-essential-arm64) and the :arm64 development packages installed beside the host's
# (multiarch: their headers in /usr/include, their libraries in /usr/lib/aarch64-linux-gnu).
# Target programs (the tests, test discovery) run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The loader and libraries of the :arm64 packages are where qemu-user looks without a prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
# The target's JDK, for the libjvm.so the JVM tests link (jni.h comes from the host's JDK).
set(BM_TARGET_JAVA_HOME /usr/lib/jvm/java-17-openjdk-arm64 CACHE PATH "The target's JDK")
# pkg-config (FindOpenSSL asks it first) reads the target's .pc files, not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
