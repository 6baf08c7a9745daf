#include "claude/ClaudeRestarter.h"
#include "support/TestHome.h"

#include <QTest>

namespace {

// kind: "" (no profile), "account" or "api".
std::optional<Profile> makeProfile(const QString& kind, const QString& proxy) {
    if (kind.isEmpty())
        return std::nullopt;
    Profile profile = kind == "api" ? Profile::velqorAccount(2) : Profile::claudeCodeAccount();
    profile.proxyURL = proxy;
    return profile;
}

const QByteArray apiScript =
    "tell application \"Claude\" to quit\n"
    "delay 1\n"
    "tell application \"Terminal\"\n"
    "    activate\n"
    "    do script \"clear; echo \\\"Claude Code API session\\\"; echo \\\"Using Velqor via "
    "~/.claude/settings.json\\\"; echo; if command -v claude >/dev/null 2>&1; then claude --bare; "
    "elif [ -x /opt/homebrew/bin/claude ]; then /opt/homebrew/bin/claude --bare; else echo "
    "\\\"Claude Code CLI was not found. Install it first: npm install -g "
    "@anthropic-ai/claude-code\\\"; fi\"\n"
    "end tell\n";

const QByteArray accountScript =
    "tell application \"Claude\" to quit\n"
    "delay 1\n"
    "tell application \"Terminal\"\n"
    "    activate\n"
    "    do script \"clear; echo \\\"Claude Code account session\\\"; echo \\\"Using your Claude "
    "account login\\\"; echo; if command -v claude >/dev/null 2>&1; then claude ; elif [ -x "
    "/opt/homebrew/bin/claude ]; then /opt/homebrew/bin/claude ; else echo \\\"Claude Code CLI was "
    "not found. Install it first: npm install -g @anthropic-ai/claude-code\\\"; fi\"\n"
    "end tell\n";

} // namespace

class TestClaudeRestarter : public QObject {
    Q_OBJECT

private slots:
    void restart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("proxyArriving"); // null: the six are cleared
        QTest::addColumn<QString>("keyArriving");   // null: both tokens are cleared
        const auto row = [](const char* name, const char* kind, const QString& key,
                            const QString& proxy, const QString& proxyArriving,
                            const QString& keyArriving) {
            QTest::newRow(name) << QString(kind) << key << proxy << proxyArriving << keyArriving;
        };
        row("no profile", "", "sk", {}, {}, {});
        row("account keeps its proxy in the environment", "account", "sk", "gw.lan:8080:me:secret",
            "http://me:secret@gw.lan:8080", {});
        row("api key, blank key", "api", " \t\r\n", {}, {}, {});
        row("api key and proxy with shell characters", "api",
            "  k\"ey $HOME `id` 'q' a\\b\\\\c;|* \n", " gw:80:dom\\u s:p$\"`x ",
            "http://dom\\u s:p$\"`x@gw:80", "k\"ey $HOME `id` 'q' a\\b\\\\c;|*");
    }

    void restart() {
        QFETCH(QString, kind);
        QFETCH(QString, apiKey);
        QFETCH(QString, proxy);
        QFETCH(QString, proxyArriving);
        QFETCH(QString, keyArriving);
        TestHome home;
        StandIns tools(home.path() + "/stand-ins");
        ClaudeRestarter().restartClaudeCode(makeProfile(kind, proxy), apiKey);

        const auto command = [](const char* name, const QString& value) {
            return value.isNull() ? QStringList{"unsetenv", name}
                                  : QStringList{"setenv", name, value};
        };
        const bool api = kind == "api";
        const QString one = api ? "1" : QString();
        QList<QStringList> expected;
        for (const char* name :
             {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"})
            expected << command(name, proxyArriving);
        expected << command("ANTHROPIC_BASE_URL", api ? "https://api.velqor.com" : QString());
        if (!api)
            expected << command("ANTHROPIC_AUTH_TOKEN", {}) << command("ANTHROPIC_API_KEY", {});
        expected << command("CLAUDE_CODE_SIMPLE", one)
                 << command("CLAUDE_CODE_DISABLE_KEYCHAIN", one)
                 << command("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", one);
        if (api)
            expected << command("ANTHROPIC_AUTH_TOKEN", keyArriving)
                     << command("ANTHROPIC_API_KEY", keyArriving);
        QCOMPARE(tools.callCount("launchctl"), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(tools.arguments("launchctl", i + 1), expected.at(i));
        QCOMPARE(tools.callCount("osascript"), 1);
        // The environment is in place before Claude is quit and Terminal opens.
        QVERIFY(tools.callLog().last().startsWith("osascript"));
        const QByteArray script = api ? apiScript : accountScript;
        QCOMPARE(tools.standardInput("osascript"), script);
        QCOMPARE(ClaudeRestarter::terminalScriptCommand(api),
                 "osascript <<'APPLESCRIPT'\n" + script + "APPLESCRIPT");
    }

    void failures_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("standardError");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("osascriptCalls");
        // A failed environment step stops before Claude is quit.
        QTest::newRow("launchctl fails silently")
            << "launchctl" << QByteArray() << "Could not restart Claude Code." << 0;
        QTest::newRow("osascript fails")
            << "osascript" << QByteArray("\n execution error: Not authorized (-1743)\n")
            << "Could not restart Claude Code: execution error: Not authorized (-1743)" << 1;
    }

    void failures() {
        QFETCH(QString, tool);
        QFETCH(QByteArray, standardError);
        TestHome home;
        StandIns tools(home.path() + "/stand-ins");
        tools.setResult(tool, 1, standardError);
        try {
            ClaudeRestarter().restartClaudeCode(Profile::velqorAccount(1), QString("sk"));
            QFAIL("the failure was not reported");
        } catch (const ClaudeRestartError& error) {
            QTEST(error.localizedDescription(), "message");
        }
        QTEST(tools.callCount("osascript"), "osascriptCalls");
    }
};

QTEST_GUILESS_MAIN(TestClaudeRestarter)
#include "tst_clauderestarter.moc"
