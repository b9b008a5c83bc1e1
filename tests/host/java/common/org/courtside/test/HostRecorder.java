package org.courtside.test;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the test host's classes were asked, and what they answer. Each call is kept as its
 * "Class.method" key, the calling thread's name and its arguments, each tagged with its Java
 * type: "S:" text, "F:" float (Float.toString), "I:" int; a null reference stays null.
 */
public final class HostRecorder {
    private static final List<String[]> calls = new ArrayList<>();
    private static final Map<String, String> texts = new HashMap<>();
    private static final Map<String, Integer> numbers = new HashMap<>();
    private static final Set<String> failing = new HashSet<>();

    private HostRecorder() {}

    /** Called by every host method first. Throws when the test asked that method to fail. */
    public static synchronized void record(String key, Object... args) {
        String[] call = new String[args.length + 2];
        call[0] = key;
        call[1] = Thread.currentThread().getName();
        for (int i = 0; i < args.length; ++i) call[i + 2] = describe(args[i]);
        calls.add(call);
        if (failing.contains(key)) throw new IllegalStateException("scripted failure of " + key);
    }

    private static String describe(Object o) {
        if (o == null) return null;
        if (o instanceof String) return "S:" + o;
        if (o instanceof Float) return "F:" + Float.toString((Float) o);
        if (o instanceof Integer) return "I:" + o;
        return "?:" + o;
    }

    /** The scripted text answer of a method; null when none was scripted. */
    public static synchronized String text(String key) { return texts.get(key); }

    /** The scripted int answer of a method; 0 when none was scripted. */
    public static synchronized int number(String key) { return numbers.getOrDefault(key, 0); }

    // ---- Used by the native tests.

    public static synchronized void reset() {
        calls.clear();
        texts.clear();
        numbers.clear();
        failing.clear();
    }

    /** Text answers come as UTF-8 bytes, so the native side needs no string conversion of its own. */
    public static synchronized void setText(String key, byte[] utf8) {
        texts.put(key, utf8 == null ? null : new String(utf8, StandardCharsets.UTF_8));
    }

    public static synchronized void setNumber(String key, int value) { numbers.put(key, value); }

    public static synchronized void setFailing(String key) { failing.add(key); }

    /** Every call since the last take, oldest first, each field as UTF-8 bytes (or null). */
    public static synchronized byte[][][] takeCalls() {
        byte[][][] out = new byte[calls.size()][][];
        for (int i = 0; i < out.length; ++i) {
            String[] call = calls.get(i);
            out[i] = new byte[call.length][];
            for (int j = 0; j < call.length; ++j)
                out[i][j] = call[j] == null ? null : call[j].getBytes(StandardCharsets.UTF_8);
        }
        calls.clear();
        return out;
    }

    /** Live Java threads of that name (native threads the VM still counts as attached). */
    public static int liveThreads(String name) {
        int n = 0;
        for (Thread t : Thread.getAllStackTraces().keySet())
            if (t.isAlive() && t.getName().equals(name)) ++n;
        return n;
    }
}
