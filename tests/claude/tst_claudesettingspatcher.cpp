#include "claude/ClaudeSettingsPatcher.h"
#include "support/Checks.h"
#include "support/TestHome.h"

#include <sys/stat.h>

namespace {

const QString settingsFile = ".claude/settings.json";
const QString latestFile = ".claude/settings.json.backup-before-profile-switch";

QByteArray pretty(const QJsonObject& object) {
    return QJsonDocument(object).toJson();
}

struct Patch {
    const char* name;
    // What stands at settings.json, in makeEntry's words (~/dotfiles/settings.json holds "{}",
    // ~/dotfiles/missing.json is "%2" of the error); null: nothing.
    QByteArray initial;
    bool api; // a Velqor profile, else Claude Code's account
    QString apiKey;
    QString proxy;
    QByteArray expected; // null: an error, and the file stays
    QString error = {};
    int mode = 0644; // of the settings file afterwards
};

} // namespace

Q_DECLARE_METATYPE(Patch)

class TestClaudeSettingsPatcher : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ::umask(022); }

    void patch_data() {
        QJsonObject env{{"ANTHROPIC_BASE_URL", Profile::velqorBaseURL},
                        {"CLAUDE_CODE_SIMPLE", "1"},
                        {"CLAUDE_CODE_DISABLE_KEYCHAIN", "1"},
                        {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"}};
        QJsonObject kept = env;
        env.insert("ANTHROPIC_AUTH_TOKEN", "sk-1");
        env.insert("ANTHROPIC_API_KEY", "sk-1");
        QJsonObject proxied = env;
        for (const char* name :
             {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"})
            proxied.insert(name, "http://user:pa$$%40@proxy.lan:8080");
        // Loopback calls bypass the proxy; without one the two go with the rest.
        proxied.insert("NO_PROXY", "localhost,127.0.0.1,::1");
        proxied.insert("no_proxy", "localhost,127.0.0.1,::1");
        const QJsonObject own{{"s", QString("tab\t nul") + QChar(0) + " é 🙂"},
                              {"list", QJsonArray{0.5, QJsonObject{{"y", QJsonValue()}}}}};
        QJsonObject stale{{"MY_OWN", own}}; // and all fourteen managed entries, out of date
        for (const QString& name : proxied.keys())
            stale.insert(name, "old");
        kept.insert("MY_OWN", own);
        const QByteArray managed =
            pretty({{"apiKeyHelper", "/bin/helper"}, {"own", own}, {"env", stale}});
        const QByteArray large = "{\"history\": \"" + QByteArray(20 << 20, 'x') + "\"";
        const QString notJson = "Claude settings.json is not valid JSON: ";
        // clang-format off
        addRows<Patch>({
            {"api key, no file", {}, true, " \t sk-1\r\n", {}, pretty({{"env", env}}), {}, 0600},
            // The link stays a link; the file it leads to gets the key and is the owner's only.
            {"linked file", "link:../dotfiles/settings.json", true, "sk-1", {}, pretty({{"env", env}}), {}, 0600},
            {"zero-byte file", "", false, "sk-1", {}, pretty({{"env", QJsonObject()}})},
            {"blank api key clears both tokens", managed, true, " \n\t ", {}, pretty({{"own", own}, {"env", kept}})},
            {"0644 file gets a key, env not an object", R"({"env": "FOO=1"})", true, "sk-1", " proxy.lan:8080:user:pa$$%40 ", pretty({{"env", proxied}}), {}, 0600},
            {"account removes all fourteen and the helper", managed, false, "sk-1", "proxy.lan:8080", pretty({{"own", own}, {"env", QJsonObject{{"MY_OWN", own}}}})},
            // Values the user owns come back byte for byte, numbers by their text.
            {"unmanaged values exact", R"({"n": [12345678901234567890, 1.0, 1e-400, -0, 0.1e+5], "env": {"MY": -0.0}})", false, {}, {},
             "{\n    \"env\": {\n        \"MY\": -0.0\n    },\n    \"n\": [\n        12345678901234567890,\n        1.0,\n        1e-400,\n        -0,\n        0.1e+5\n    ]\n}\n"},
            {"20 MB file", large + "}", false, {}, {}, pretty({{"history", QString(large.mid(13, 20 << 20))}, {"env", QJsonObject()}})},
            {"array", "[{}]", true, "sk", {}, {}, "Claude settings.json is not a JSON object."},
            {"bare scalar", "\n \"env\"", true, "sk", {}, {}, notJson + "the document does not start with an object or an array at byte 2."},
            {"only white space", " \n\t", true, "sk", {}, {}, notJson + "the file holds only white space."},
            {"invalid UTF-8", "{\"a\": \"\xff\"}", true, "sk", {}, {}, notJson + "invalid UTF-8 in a string at byte 7."},
            {"folder", "folder", true, "sk", {}, {}, "%1 is a folder, not a file.", 0755},
            {"dangling link", "link:../dotfiles/missing.json", true, "sk", {}, {}, "%1 is a symbolic link to %2, which does not exist.", -1},
            // A change that cannot be recorded is not made.
            {"recorder fails", "{\"env\": {}}", true, "sk", {}, {}, "recorder fails"},
        });
        // clang-format on
    }

    void patch() {
        QFETCH(Patch, row);
        TestHome home;
        const QString path = home.file(settingsFile), missing = home.file("dotfiles/missing.json");
        home.write("dotfiles/settings.json", "{}"); // a file kept elsewhere, for a row to link in
        // ~/.claude is the patch's to create, unless the row puts something in it.
        if (!row.initial.isNull())
            makeEntry(path, row.initial);
        const bool isLink = QFileInfo(path).isSymLink();
        const QByteArray before = home.read(settingsFile); // what a link leads to
        const QString error = row.error.replace("%1", path).replace("%2", missing);
        Profile profile = row.api ? Profile::velqorAccount(1) : Profile::claudeCodeAccount();
        profile.proxyURL = row.proxy;
        // The recorder hears of the change once the backup exists, before the file changes.
        std::optional<FileChange> heard;
        const auto recorder = [&](const FileChange& change) {
            heard = change;
            QCOMPARE(home.read(settingsFile), before);
            QCOMPARE(QFile(change.copy).exists(), change.existed);
            if (error == "recorder fails")
                throw FileError(error);
        };
        QCOMPARE(errorOf([&] {
                     ClaudeSettingsPatcher patcher;
                     patcher.apply(patcher.prepare(profile, optionalText(row.apiKey)), recorder);
                 }),
                 error);
        QCOMPARE(heard.has_value(), error.isEmpty() || error == "recorder fails");
        QCOMPARE(home.read(settingsFile), row.expected.isNull() ? before : row.expected);
        QCOMPARE(modeOf(path), row.mode);
        QCOMPARE(QFileInfo(path).isSymLink(), isLink);
        if (row.initial.isNull() || !heard) { // no copy of no file, nor of one refused
            QCOMPARE(QDir(home.file(".claude"))
                         .entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                    QDir::NoDotAndDotDot),
                     QStringList{"settings.json"});
            return;
        }
        // Both backups are copies of the file as it was, for the owner only (it may hold a key).
        QCOMPARE(home.entries(".claude/backups"), QStringList{QFileInfo(heard->copy).fileName()});
        for (const QString& backup : {home.file(latestFile), heard->copy}) {
            QCOMPARE(readFile(backup), before);
            QCOMPARE(modeOf(backup), 0600);
            QVERIFY(!QFileInfo(backup).isSymLink());
        }
    }

    void differences_data() {
        QTest::addColumn<QByteArray>("initial"); // null: no file
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QStringList>("expected");
        const QString s = "settings.json: ";
        Profile account = Profile::claudeCodeAccount(), proxied = account;
        proxied.proxyURL = "proxy.lan:8080";
        // clang-format off
        QTest::newRow("no file, account") << QByteArray() << account << QStringList();
        QTest::newRow("no file, api key") << QByteArray() << Profile::velqorAccount(1)
            << QStringList{s + "env.ANTHROPIC_BASE_URL is not set", s + "env.ANTHROPIC_AUTH_TOKEN is not set", s + "env.ANTHROPIC_API_KEY is not set",
                           s + "env.CLAUDE_CODE_SIMPLE is not set", s + "env.CLAUDE_CODE_DISABLE_KEYCHAIN is not set", s + "env.CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC is not set"};
        QTest::newRow("api key, stale entries")
            << QByteArray(R"({"apiKeyHelper": "h", "env": {"ANTHROPIC_BASE_URL": "elsewhere", "ANTHROPIC_AUTH_TOKEN": "secret-0", "ANTHROPIC_API_KEY": "secret-1",
                 "CLAUDE_CODE_SIMPLE": "1", "CLAUDE_CODE_DISABLE_KEYCHAIN": 1, "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC": "1", "HTTP_PROXY": "p:1"}})")
            << Profile::velqorAccount(1)
            << QStringList{s + "env.ANTHROPIC_BASE_URL has another value", s + "env.ANTHROPIC_AUTH_TOKEN has another value",
                           s + "env.CLAUDE_CODE_DISABLE_KEYCHAIN has another value", s + "env.HTTP_PROXY should not be set", s + "apiKeyHelper should not be set"};
        QTest::newRow("account, key left behind") << QByteArray(R"({"env": {"ANTHROPIC_API_KEY": "secret-1", "MY_OWN": "x"}})") << proxied
                                                  << QStringList{s + "env.ANTHROPIC_API_KEY should not be set"};
        QTest::newRow("env not an object") << QByteArray(R"({"env": "x"})") << account << QStringList{s + "env is not an object"};
        // clang-format on
    }

    void differences() {
        QFETCH(QByteArray, initial);
        QFETCH(Profile, profile);
        TestHome home;
        if (!initial.isNull())
            home.write(settingsFile, initial);
        ClaudeSettingsPatcher patcher;
        QTEST(patcher.differences(profile, QString("secret-1")), "expected");
        patcher.apply(patcher.prepare(profile, QString("secret-1")));
        QCOMPARE(patcher.differences(profile, QString("secret-1")), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestClaudeSettingsPatcher)
#include "tst_claudesettingspatcher.moc"
