#include "codex/CodexRestarter.h"
#include "support/TestHome.h"

#include <QTest>

class TestCodexRestarter : public QObject {
    Q_OBJECT

private slots:
    void openSetsProxyEnvironment_data();
    void openSetsProxyEnvironment();
    void quitIgnoresCodexNotRunning();
};

void TestCodexRestarter::openSetsProxyEnvironment_data() {
    QTest::addColumn<QString>("proxy");    // null: no profile
    QTest::addColumn<QString>("received"); // null: the variables are cleared
    QTest::addColumn<QString>("failing");  // the tool that fails, if any
    QTest::addColumn<QString>("message");  // empty: success
    const QString nasty =
        QStringLiteral("http://u:$(touch \"$HOME/pwned\")`touch \"$HOME/pwned\"`'\"q\"@h:1");
    const QString typed = QStringLiteral("http://ü s:a\\b\\\\ ;&|<>$$ ${x}€@hôst:1");
    const QString none;

    QTest::newRow("compact form") << QStringLiteral(" proxy.local:8080:user:secret\n")
                                  << QStringLiteral("http://user:secret@proxy.local:8080") << none
                                  << none;
    QTest::newRow("substitutions and quotes") << nasty << nasty << none << none;
    QTest::newRow("backslashes, spaces, non-ASCII") << typed << typed << none << none;
    QTest::newRow("no profile") << none << none << none << none;
    // Codex is not started when its environment could not be set.
    QTest::newRow("blank proxy, launchctl fails silently")
        << QStringLiteral(" \n\t ") << none << QStringLiteral("launchctl")
        << QStringLiteral("Could not restart Codex.");
    QTest::newRow("open fails") << none << none << QStringLiteral("open")
                                << QStringLiteral("Could not restart Codex: no app named 'Codex'");
}

void TestCodexRestarter::openSetsProxyEnvironment() {
    QFETCH(QString, proxy);
    QFETCH(QString, received);
    QFETCH(QString, failing);
    TestHome home;
    StandIns tools(home.file(QStringLiteral("tools")));
    if (!failing.isEmpty())
        tools.setResult(failing, 1,
                        failing == QLatin1String("open") ? "\n no app named 'Codex'\n" : "");
    Profile profile = Profile::velqorAccount(1);
    profile.proxyURL = proxy;
    try {
        CodexRestarter().openCodex(proxy.isNull() ? std::nullopt : std::optional(profile));
        QVERIFY(failing.isEmpty());
    } catch (const RestartError& error) {
        QTEST(error.localizedDescription(), "message");
    }

    const QStringList names{QStringLiteral("HTTP_PROXY"),  QStringLiteral("HTTPS_PROXY"),
                            QStringLiteral("ALL_PROXY"),   QStringLiteral("http_proxy"),
                            QStringLiteral("https_proxy"), QStringLiteral("all_proxy")};
    QCOMPARE(tools.callCount(QStringLiteral("launchctl")), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(tools.arguments(QStringLiteral("launchctl"), i + 1),
                 received.isNull() ? QStringList({QStringLiteral("unsetenv"), names[i]})
                                   : QStringList({QStringLiteral("setenv"), names[i], received}));
    QCOMPARE(tools.callLog().filter(QStringLiteral("open")),
             failing == QLatin1String("launchctl") ? QStringList()
                                                   : QStringList{QStringLiteral("open -a Codex")});
    QVERIFY2(!home.exists(QStringLiteral("pwned")), "the proxy text was run by the shell");
}

void TestCodexRestarter::quitIgnoresCodexNotRunning() {
    TestHome home;
    StandIns tools(home.file(QStringLiteral("tools")),
                   {QStringLiteral("osascript"), QStringLiteral("sleep")});
    tools.setResult(QStringLiteral("osascript"), 1, "Codex got an error: not running\n");
    CodexRestarter().quitCodex();
    QCOMPARE(tools.callLog(), QStringList({QStringLiteral("osascript -e quit app \"Codex\""),
                                           QStringLiteral("sleep 2")}));
    QCOMPARE(tools.arguments(QStringLiteral("osascript")),
             QStringList({QStringLiteral("-e"), QStringLiteral("quit app \"Codex\"")}));
}

QTEST_GUILESS_MAIN(TestCodexRestarter)
#include "tst_codexrestarter.moc"
