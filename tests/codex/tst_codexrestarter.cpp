#include "codex/CodexRestarter.h"
#include "profiles/ProxyURLFormatter.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

Profile profileWithProxy(const std::optional<QString>& proxy) {
    Profile profile = Profile::velqorAccount(1);
    profile.proxyURL = proxy;
    return profile;
}

QStringList expectedLaunchctlCalls(const std::optional<QString>& value) {
    QStringList calls;
    for (const QString& name : ProxyURLFormatter::variableNames())
        calls << (value ? QStringLiteral("launchctl setenv ") + name + QLatin1Char(' ') + *value
                        : QStringLiteral("launchctl unsetenv ") + name);
    return calls;
}

} // namespace

class TestCodexRestarter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proxyReachesLaunchctlIntact_data();
    void proxyReachesLaunchctlIntact();
    void withoutProxyAllVariablesAreCleared_data();
    void withoutProxyAllVariablesAreCleared();
    void failingCommandIsReported_data();
    void failingCommandIsReported();
    void quitAsksCodexAndWaits();
    void quitPastTimeLimitIsReported();

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<StandIns> m_tools;
};

void TestCodexRestarter::init() {
    m_home = std::make_unique<TestHome>();
    m_tools = std::make_unique<StandIns>(m_home->file(QStringLiteral("tools")));
}

void TestCodexRestarter::cleanup() {
    m_tools.reset();
    m_home.reset();
}

void TestCodexRestarter::proxyReachesLaunchctlIntact_data() {
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("received");

    QTest::newRow("compact form") << QStringLiteral("proxy.local:8080:user:secret")
                                  << QStringLiteral("http://user:secret@proxy.local:8080");
    QTest::newRow("surrounding white space")
        << QStringLiteral("  \n socks5://h:1080 \t") << QStringLiteral("socks5://h:1080");
    QTest::newRow("command substitution")
        << QStringLiteral("http://u:$(touch \"$HOME/pwned\")@h:1")
        << QStringLiteral("http://u:$(touch \"$HOME/pwned\")@h:1");
    QTest::newRow("backticks") << QStringLiteral("http://u:`touch \"$HOME/pwned\"`@h:1")
                               << QStringLiteral("http://u:`touch \"$HOME/pwned\"`@h:1");
    QTest::newRow("double quotes")
        << QStringLiteral("http://u:\"q\"@h:1") << QStringLiteral("http://u:\"q\"@h:1");
    QTest::newRow("shell characters and spaces")
        << QStringLiteral("http://u:it's a;b&c|d>e<f $$ ${x}@h:1")
        << QStringLiteral("http://u:it's a;b&c|d>e<f $$ ${x}@h:1");
    QTest::newRow("backslashes") << QStringLiteral("http://u:a\\b\\\\@h:1")
                                 << QStringLiteral("http://u:a\\b\\\\@h:1");
    QTest::newRow("non-ASCII") << QStringLiteral("http://юзер:pässwörd€@hôst:1")
                               << QStringLiteral("http://юзер:pässwörd€@hôst:1");
}

void TestCodexRestarter::proxyReachesLaunchctlIntact() {
    QFETCH(QString, proxy);
    QFETCH(QString, received);

    CodexRestarter restarter;
    restarter.openCodex(profileWithProxy(proxy));

    QCOMPARE(m_tools->callCount(QStringLiteral("launchctl")), 6);
    const QStringList names = ProxyURLFormatter::variableNames();
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(m_tools->arguments(QStringLiteral("launchctl"), i + 1),
                 QStringList({QStringLiteral("setenv"), names[i], received}));
    QCOMPARE(m_tools->callLog(), expectedLaunchctlCalls(received)
                                     << QStringLiteral("open -a Codex"));
    QVERIFY2(!m_home->exists(QStringLiteral("pwned")), "the proxy text was run by the shell");
}

void TestCodexRestarter::withoutProxyAllVariablesAreCleared_data() {
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<std::optional<QString>>("proxy");

    QTest::newRow("no profile") << false << std::optional<QString>();
    QTest::newRow("profile without proxy") << true << std::optional<QString>();
    QTest::newRow("blank proxy") << true << std::optional<QString>(QStringLiteral(" \n\t "));
}

void TestCodexRestarter::withoutProxyAllVariablesAreCleared() {
    QFETCH(bool, hasProfile);
    QFETCH(std::optional<QString>, proxy);

    const std::optional<Profile> profile =
        hasProfile ? std::optional<Profile>(profileWithProxy(proxy)) : std::nullopt;
    CodexRestarter restarter;
    restarter.openCodex(profile);
    QCOMPARE(m_tools->callLog(), expectedLaunchctlCalls(std::nullopt)
                                     << QStringLiteral("open -a Codex"));
}

void TestCodexRestarter::failingCommandIsReported_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("openCalls");

    // Every one of the six calls fails and complains; the message carries all of it.
    QTest::newRow("launchctl with message")
        << QStringLiteral("launchctl") << QByteArray("\n  Operation not permitted\n")
        << QStringLiteral("Could not restart Codex: ") +
               QStringList(6, QStringLiteral("Operation not permitted"))
                   .join(QStringLiteral("\n\n  "))
        << 0;
    QTest::newRow("launchctl silent") << QStringLiteral("launchctl") << QByteArray()
                                      << QStringLiteral("Could not restart Codex.") << 0;
    QTest::newRow("open with message")
        << QStringLiteral("open") << QByteArray("Unable to find application named 'Codex'\n")
        << QStringLiteral("Could not restart Codex: Unable to find application named 'Codex'") << 1;
    QTest::newRow("open silent") << QStringLiteral("open") << QByteArray()
                                 << QStringLiteral("Could not restart Codex.") << 1;
}

void TestCodexRestarter::failingCommandIsReported() {
    QFETCH(QString, tool);
    QFETCH(QByteArray, standardError);
    QFETCH(QString, message);
    QFETCH(int, openCalls);

    m_tools->setResult(tool, 1, standardError);
    CodexRestarter restarter;
    try {
        restarter.openCodex(profileWithProxy(QStringLiteral("h:1")));
        QFAIL("openCodex did not report the failure");
    } catch (const RestartError& error) {
        QCOMPARE(error.localizedDescription(), message);
    }
    // Codex is not started when its environment could not be set.
    QCOMPARE(m_tools->callCount(QStringLiteral("open")), openCalls);
}

void TestCodexRestarter::quitAsksCodexAndWaits() {
    // Codex not running: the scripting tool fails, which is no error.
    m_tools->setResult(QStringLiteral("osascript"), 1, "Codex got an error: not running\n");
    CodexRestarter restarter;
    QElapsedTimer timer;
    timer.start();
    restarter.quitCodex();
    QVERIFY(timer.elapsed() >= 1900);
    QCOMPARE(m_tools->callCount(QStringLiteral("osascript")), 1);
    QCOMPARE(m_tools->arguments(QStringLiteral("osascript")),
             QStringList({QStringLiteral("-e"), QStringLiteral("quit app \"Codex\"")}));
    QCOMPARE(m_tools->callCount(QStringLiteral("launchctl")), 0);
    QCOMPARE(m_tools->callCount(QStringLiteral("open")), 0);
}

void TestCodexRestarter::quitPastTimeLimitIsReported() {
    CodexRestarter restarter(std::make_shared<ShellService>(1s));
    try {
        restarter.quitCodex();
        QFAIL("quitCodex did not report the time-out");
    } catch (const RestartError& error) {
        QCOMPARE(error.localizedDescription(),
                 QStringLiteral("Could not restart Codex: The command did not finish within 1 "
                                "second and was stopped."));
    }
}

QTEST_GUILESS_MAIN(TestCodexRestarter)
#include "tst_codexrestarter.moc"
