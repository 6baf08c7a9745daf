#include "claude/ClaudeRestarter.h"
#include "claude/ClaudeSettingsPatcher.h"
#include "support/TestHome.h"

#include <QTest>

namespace {

enum class Kind { none, account, apiKey };

std::optional<Profile> makeProfile(Kind kind, const QString& proxy) {
    if (kind == Kind::none)
        return std::nullopt;
    Profile profile =
        kind == Kind::apiKey ? Profile::velqorAccount(2) : Profile::claudeCodeAccount();
    if (!proxy.isNull())
        profile.proxyURL = proxy;
    return profile;
}

std::optional<QString> optionalText(const QString& text) {
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

const QStringList proxyNames{QStringLiteral("HTTP_PROXY"),  QStringLiteral("HTTPS_PROXY"),
                             QStringLiteral("ALL_PROXY"),   QStringLiteral("http_proxy"),
                             QStringLiteral("https_proxy"), QStringLiteral("all_proxy")};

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
    void launchEnvironmentArrives_data();
    void launchEnvironmentArrives();
    void terminalScriptArrives_data();
    void terminalScriptArrives();
    void failures_data();
    void failures();
};

void TestClaudeRestarter::launchEnvironmentArrives_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("proxyArriving"); // null: the six are cleared
    QTest::addColumn<QString>("keyArriving");   // null: both tokens are cleared

    const int api = int(Kind::apiKey);
    QTest::newRow("no profile") << int(Kind::none) << QStringLiteral("sk") << QString() << QString()
                                << QString();
    QTest::newRow("account with proxy keeps the proxy in the environment")
        << int(Kind::account) << QString() << QStringLiteral("gw.lan:8080:me:secret")
        << QStringLiteral("http://me:secret@gw.lan:8080") << QString();
    QTest::newRow("account without proxy")
        << int(Kind::account) << QStringLiteral("sk") << QString() << QString() << QString();
    QTest::newRow("api key, no stored key")
        << api << QString() << QString() << QString() << QString();
    QTest::newRow("api key, blank key")
        << api << QStringLiteral("\t \r\n") << QString() << QString() << QString();
    QTest::newRow("api key, padded key")
        << api << QStringLiteral("  sk-live-9\n") << QStringLiteral("socks5://10.1.1.1:1080")
        << QStringLiteral("socks5://10.1.1.1:1080") << QStringLiteral("sk-live-9");
    QTest::newRow("api key with shell characters")
        << api << QStringLiteral(" k\"ey $HOME `id` 'q' a;b|c * ")
        << QStringLiteral("gw:80:u s:p$\"`x") << QStringLiteral("http://u s:p$\"`x@gw:80")
        << QStringLiteral("k\"ey $HOME `id` 'q' a;b|c *");
    QTest::newRow("api key with backslashes")
        << api << QStringLiteral("a\\b\\\\c") << QStringLiteral("host:1:dom\\user:pw")
        << QStringLiteral("http://dom\\user:pw@host:1") << QStringLiteral("a\\b\\\\c");
}

void TestClaudeRestarter::launchEnvironmentArrives() {
    QFETCH(int, kind);
    QFETCH(QString, apiKey);
    QFETCH(QString, proxy);
    QFETCH(QString, proxyArriving);
    QFETCH(QString, keyArriving);

    TestHome home;
    StandIns tools(home.path() + QStringLiteral("/stand-ins"));
    const std::optional<Profile> profile = makeProfile(Kind(kind), proxy);
    const QString command =
        ClaudeRestarter::launchEnvironmentCommand(profile, optionalText(apiKey));
    QCOMPARE(command.count(QStringLiteral("; launchctl ")), 11);
    QVERIFY(command.startsWith(QStringLiteral("launchctl ")) &&
            !command.endsWith(QLatin1Char(' ')));
    ClaudeRestarter().restartClaudeCode(profile, optionalText(apiKey));

    QList<QStringList> expected;
    for (const QString& name : proxyNames)
        expected << (proxyArriving.isNull()
                         ? QStringList{QStringLiteral("unsetenv"), name}
                         : QStringList{QStringLiteral("setenv"), name, proxyArriving});
    const auto set = [](const char* name, const QString& value) {
        return QStringList{QStringLiteral("setenv"), QLatin1String(name), value};
    };
    const auto unset = [](const char* name) {
        return QStringList{QStringLiteral("unsetenv"), QLatin1String(name)};
    };
    if (Kind(kind) == Kind::apiKey) {
        expected << set("ANTHROPIC_BASE_URL", ClaudeSettingsPatcher::velqorBaseURL)
                 << set("CLAUDE_CODE_SIMPLE", QStringLiteral("1"))
                 << set("CLAUDE_CODE_DISABLE_KEYCHAIN", QStringLiteral("1"))
                 << set("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", QStringLiteral("1"));
        if (keyArriving.isNull())
            expected << unset("ANTHROPIC_AUTH_TOKEN") << unset("ANTHROPIC_API_KEY");
        else
            expected << set("ANTHROPIC_AUTH_TOKEN", keyArriving)
                     << set("ANTHROPIC_API_KEY", keyArriving);
    } else {
        for (const char* name : {"ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN", "ANTHROPIC_API_KEY",
                                 "CLAUDE_CODE_SIMPLE", "CLAUDE_CODE_DISABLE_KEYCHAIN",
                                 "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"})
            expected << unset(name);
    }

    QCOMPARE(tools.callCount(QStringLiteral("launchctl")), 12);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(tools.arguments(QStringLiteral("launchctl"), i + 1), expected.at(i));
    // The environment is in place before Claude is quit and Terminal opens.
    const QStringList log = tools.callLog();
    QCOMPARE(log.size(), 13);
    QVERIFY(log.last().startsWith(QStringLiteral("osascript")));
}

void TestClaudeRestarter::terminalScriptArrives_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("api key profile") << int(Kind::apiKey) << apiScript;
    QTest::newRow("account profile") << int(Kind::account) << accountScript;
    QTest::newRow("no profile") << int(Kind::none) << accountScript;
}

void TestClaudeRestarter::terminalScriptArrives() {
    QFETCH(int, kind);
    QFETCH(QByteArray, script);

    TestHome home;
    StandIns tools(home.path() + QStringLiteral("/stand-ins"));
    ClaudeRestarter(std::make_shared<ShellService>())
        .restartClaudeCode(makeProfile(Kind(kind), QString()), QStringLiteral("sk"));

    QCOMPARE(tools.callCount(QStringLiteral("osascript")), 1);
    QCOMPARE(tools.arguments(QStringLiteral("osascript")), QStringList());
    QCOMPARE(tools.standardInput(QStringLiteral("osascript")), script);
    // The here-document ends on its delimiter with no line break after it.
    const QString command = ClaudeRestarter::terminalScriptCommand(Kind(kind) == Kind::apiKey);
    QVERIFY(command.startsWith(QStringLiteral("osascript <<'APPLESCRIPT'\n")));
    QVERIFY(command.endsWith(QStringLiteral("end tell\nAPPLESCRIPT")));
}

void TestClaudeRestarter::failures_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("osascriptCalls");

    const QString launchctl = QStringLiteral("launchctl");
    const QString osascript = QStringLiteral("osascript");
    // Every one of the twelve commands reports its own failure; the status is the last one's.
    const QString denied = QStringLiteral("launchctl: Operation not permitted");
    QTest::newRow("launchctl fails with a message")
        << launchctl << 1 << QByteArray("launchctl: Operation not permitted\n")
        << QStringLiteral("Could not restart Claude Code: ") +
               QStringList(12, denied).join(QLatin1Char('\n'))
        << 0;
    QTest::newRow("launchctl fails silently")
        << launchctl << 3 << QByteArray() << QStringLiteral("Could not restart Claude Code.") << 0;
    QTest::newRow("osascript fails")
        << osascript << 1
        << QByteArray("execution error: Not authorized to send Apple events to Terminal. (-1743)\n")
        << QStringLiteral("Could not restart Claude Code: execution error: Not authorized to send "
                          "Apple events to Terminal. (-1743)")
        << 1;
    QTest::newRow("osascript fails silently")
        << osascript << 128 << QByteArray() << QStringLiteral("Could not restart Claude Code.")
        << 1;
}

void TestClaudeRestarter::failures() {
    QFETCH(QString, tool);
    QFETCH(int, status);
    QFETCH(QByteArray, standardError);
    QFETCH(QString, message);
    QFETCH(int, osascriptCalls);

    TestHome home;
    StandIns tools(home.path() + QStringLiteral("/stand-ins"));
    tools.setResult(tool, status, standardError);
    ClaudeRestarter restarter;
    try {
        restarter.restartClaudeCode(Profile::velqorAccount(1), QStringLiteral("sk"));
        QFAIL("the failure was not reported");
    } catch (const ClaudeRestartError& error) {
        QCOMPARE(error.localizedDescription(), message);
    }
    QCOMPARE(tools.callCount(QStringLiteral("launchctl")), 12);
    QCOMPARE(tools.callCount(QStringLiteral("osascript")), osascriptCalls);
}

QTEST_GUILESS_MAIN(TestClaudeRestarter)
#include "tst_clauderestarter.moc"
