package org.courtside.game;

import org.courtside.test.HostRecorder;

/** The host's main activity, as far as the library's bridge sees it: its static methods. */
public final class GameActivity {
    private GameActivity() {}

    public static void updateVerion(int force) { HostRecorder.record("GameActivity.updateVerion", force); }

    public static int OpenWebUrl(String url) {
        HostRecorder.record("GameActivity.OpenWebUrl", url);
        return HostRecorder.number("GameActivity.OpenWebUrl");
    }

    public static void caibao() { HostRecorder.record("GameActivity.caibao"); }

    public static void ExitGame() { HostRecorder.record("GameActivity.ExitGame"); }

    public static void accountLogin360() { HostRecorder.record("GameActivity.accountLogin360"); }

    public static void pay360(String a, String b, String c, float price) {
        HostRecorder.record("GameActivity.pay360", a, b, c, price);
    }

    public static String accountLoginCheck() {
        HostRecorder.record("GameActivity.accountLoginCheck");
        return HostRecorder.text("GameActivity.accountLoginCheck");
    }

    public static void accountLoginBaiDu() { HostRecorder.record("GameActivity.accountLoginBaiDu"); }

    public static void payBaiDu(String a, String b, String c, float price) {
        HostRecorder.record("GameActivity.payBaiDu", a, b, c, price);
    }

    public static String accountLoginCheckBaiDu() {
        HostRecorder.record("GameActivity.accountLoginCheckBaiDu");
        return HostRecorder.text("GameActivity.accountLoginCheckBaiDu");
    }

    public static void NdToolBarType(int show) { HostRecorder.record("GameActivity.NdToolBarType", show); }
}
