#include "claude/ClaudeSettingsPatcher.h"
#include "profiles/FileUtil.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString settingsFile = ".claude/settings.json";
const QString latestFile = ".claude/settings.json.backup-before-profile-switch";

QJsonObject parse(const QByteArray& data) {
    return QJsonDocument::fromJson(data).object();
}

int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Name and content of every dated backup.
QMap<QString, QByteArray> datedBackups(const TestHome& home) {
    QMap<QString, QByteArray> backups;
    for (const QString& name : home.entries(".claude/backups"))
        backups.insert(name, home.read(".claude/backups/" + name));
    return backups;
}

} // namespace

class TestClaudeSettingsPatcher : public QObject {
    Q_OBJECT

private slots:
    void patch_data() {
        QTest::addColumn<QByteArray>("initial"); // null: no settings file
        QTest::addColumn<bool>("api");
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QJsonObject>("expected");
        QTest::addColumn<QString>("error"); // the file must then stay as it was
        const auto row = [](const char* name, const QByteArray& initial, bool api,
                            const QString& key, const QString& proxy, const QJsonObject& expected) {
            QTest::newRow(name) << initial << api << key << proxy << expected << QString();
        };
        const auto bad = [](const char* name, const QByteArray& initial, const QString& error) {
            QTest::newRow(name) << initial << true << "sk" << QString() << QJsonObject() << error;
        };

        QJsonObject env{{"ANTHROPIC_BASE_URL", ClaudeSettingsPatcher::velqorBaseURL},
                        {"CLAUDE_CODE_SIMPLE", "1"},
                        {"CLAUDE_CODE_DISABLE_KEYCHAIN", "1"},
                        {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"}};
        QJsonObject kept = env;
        env.insert("ANTHROPIC_AUTH_TOKEN", "sk-1");
        env.insert("ANTHROPIC_API_KEY", "sk-1");
        QJsonObject proxied = env;
        for (const char* name :
             {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"})
            proxied.insert(name, "http://user:pa$$@proxy.lan:8080");
        // The user's own values must come back unchanged; large integers not rounded.
        const QJsonObject own =
            parse("{\"s\": \"tab\\t quote\\\" nul\\u0000 é 🙂\", \"frac\": 0.1,"
                  "\"big\": 9223372036854775807, \"odd\": 9007199254740993,"
                  "\"exp\": -1.5e300, \"list\": [1, {\"y\": null}]}");
        QJsonObject stale{{"MY_OWN", own}}; // and all twelve managed entries, out of date
        for (const QString& name : proxied.keys())
            stale.insert(name, "old");
        kept.insert("MY_OWN", own);
        const QByteArray managed =
            QJsonDocument({{"apiKeyHelper", "/bin/helper"}, {"own", own}, {"env", stale}})
                .toJson(QJsonDocument::Compact);
        const QByteArray large = "{\"history\": \"" + QByteArray(20 << 20, 'x') + "\"";

        row("api key, no file", {}, true, " \t sk-1\r\n", {}, {{"env", env}});
        row("zero-byte file", "", false, "sk-1", {}, {{"env", QJsonObject()}});
        row("blank api key clears both tokens", managed, true, " \n\t ", {},
            {{"own", own}, {"env", kept}});
        row("env not an object, compact proxy", R"({"env": "FOO=1"})", true, "sk-1",
            " proxy.lan:8080:user:pa$$ ", {{"env", proxied}});
        row("account removes all twelve and the helper", managed, false, "sk-1", "proxy.lan:8080",
            {{"own", own}, {"env", QJsonObject{{"MY_OWN", own}}}});
        row("20 MB file", large + "}", false, {}, {},
            {{"history", QString(large.mid(13, 20 << 20))}, {"env", QJsonObject()}});

        const QString notJson = "Claude settings.json is not valid JSON: ";
        bad("array", "[{}]", "Claude settings.json is not a JSON object.");
        bad("bare scalar", "\n \"env\"",
            notJson + "the document does not start with an object or an array at byte 2.");
        bad("only white space", " \n\t", notJson + "the file holds only white space.");
        bad("invalid UTF-8", "{\"a\": \"\xff\"}", notJson + "invalid UTF8 string at byte 7.");
        bad("20 MB cut short", large,
            notJson + "unterminated string at byte " + QString::number(large.size()) + ".");
    }

    void patch() {
        QFETCH(QByteArray, initial);
        QFETCH(bool, api);
        QFETCH(QString, apiKey);
        QFETCH(QString, proxy);
        QFETCH(QJsonObject, expected);
        QFETCH(QString, error);
        TestHome home;
        if (!initial.isNull())
            home.write(settingsFile, initial);
        Profile profile = api ? Profile::velqorAccount(1) : Profile::claudeCodeAccount();
        profile.proxyURL = proxy;
        ClaudeSettingsPatchResult result;
        try {
            result = ClaudeSettingsPatcher().apply(
                profile, apiKey.isNull() ? std::nullopt : std::optional(apiKey));
            QCOMPARE(QString(), error);
            // Pretty-printed with sorted keys.
            QCOMPARE(home.read(settingsFile), QJsonDocument(expected).toJson());
        } catch (const TavrinError& e) {
            QCOMPARE(e.localizedDescription(), error);
            QCOMPARE(home.read(settingsFile), initial);
        }
        if (initial.isNull()) {
            QCOMPARE(result, ClaudeSettingsPatchResult{});
            QVERIFY(!home.exists(latestFile) && !home.exists(".claude/backups"));
            QCOMPARE(modeOf(home.file(settingsFile)), 0600); // a new file may hold an API key
        } else {
            QCOMPARE(home.read(latestFile), initial);
            QCOMPARE(datedBackups(home).values(), QList<QByteArray>{initial});
        }
    }

    void existingFile() {
        // A settings file kept elsewhere and linked in, next to earlier backups.
        TestHome home;
        const QString real = "dotfiles/settings.json";
        home.write(real, "{}");
        QVERIFY(QDir().mkpath(home.file(".claude")) &&
                QFile::link(home.file(real), home.file(settingsFile)));
        QCOMPARE(::chmod(QFile::encodeName(home.file(real)).constData(), 0640), 0);
        home.write(latestFile, "stale");
        home.write(".claude/backups/settings-2020-01-01-00-00-00.json", "older");

        ClaudeSettingsPatcher patcher;
        const QString dated = patcher.apply(Profile::velqorAccount(1), QString("sk"))
                                  .timestampedBackupURL.value_or("");
        QVERIFY(QFileInfo(home.file(settingsFile)).isSymLink());
        QCOMPARE(modeOf(home.file(real)), 0640);
        QCOMPARE(parse(home.read(real)).value("env").toObject().value("ANTHROPIC_API_KEY"), "sk");
        // The backups hold the old content, not links to the live file; none is pruned.
        QVERIFY2(QRegularExpression("/\\.claude/backups/settings-\\d{4}(-\\d\\d){5}\\.json$")
                     .match(dated)
                     .hasMatch(),
                 qPrintable(dated));
        QCOMPARE(home.read(latestFile), "{}");
        QCOMPARE(datedBackups(home).values(), (QList<QByteArray>{"older", "{}"}));

        // A dated name already taken (a patch in the same second) is never overwritten: the
        // patch keeps a copy of its own beside it.
        const QByteArray current = home.read(real);
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 5; ++s)
            home.write(".claude/backups/settings-" + FileUtil::timestamp(now.addSecs(s)) + ".json",
                       "earlier run");
        const QMap<QString, QByteArray> taken = datedBackups(home);
        const QString own = patcher.apply(Profile::claudeCodeAccount(), std::nullopt)
                                .timestampedBackupURL.value_or("");
        QVERIFY2(own.endsWith("-2.json"), qPrintable(own));
        QCOMPARE(home.read(latestFile), current);
        QMap<QString, QByteArray> expected = taken;
        expected.insert(QFileInfo(own).fileName(), current);
        QCOMPARE(datedBackups(home), expected);
    }
};

QTEST_GUILESS_MAIN(TestClaudeSettingsPatcher)
#include "tst_claudesettingspatcher.moc"
