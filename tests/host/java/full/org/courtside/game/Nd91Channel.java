package org.courtside.game;

import org.courtside.test.HostRecorder;

/** The host's 91-channel class. */
public final class Nd91Channel {
    private Nd91Channel() {}

    public static void accountLogin() { HostRecorder.record("Nd91Channel.accountLogin"); }

    public static void accountOutLogin() { HostRecorder.record("Nd91Channel.accountOutLogin"); }

    public static String accountLoginCheck() {
        HostRecorder.record("Nd91Channel.accountLoginCheck");
        return HostRecorder.text("Nd91Channel.accountLoginCheck");
    }

    public static void Show91UserInfo() { HostRecorder.record("Nd91Channel.Show91UserInfo"); }

    public static void pay91(String a, String b, String c, float price, int flag) {
        HostRecorder.record("Nd91Channel.pay91", a, b, c, price, flag);
    }

    public static void Nd91Feedback() { HostRecorder.record("Nd91Channel.Nd91Feedback"); }

    public static void Nd91AppBBS() { HostRecorder.record("Nd91Channel.Nd91AppBBS"); }

    public static void Nd91Back() { HostRecorder.record("Nd91Channel.Nd91Back"); }
}
