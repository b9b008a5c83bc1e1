package org.courtside.game;

import org.courtside.test.HostRecorder;

/**
 * An older host build: no 91 SDK (no Nd91Channel), no lottery page, no web page and no Baidu
 * login check, and its version update takes a boolean instead of an int.
 */
public final class GameActivity {
    private GameActivity() {}

    public static void updateVerion(boolean force) { HostRecorder.record("GameActivity.updateVerion(Z)"); }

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

    public static void NdToolBarType(int show) { HostRecorder.record("GameActivity.NdToolBarType", show); }

    /** An instance method under a bridged name: a static lookup must not find it. */
    public void caibao() { HostRecorder.record("GameActivity.caibao(instance)"); }
}
