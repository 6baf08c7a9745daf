#include "claude/ClaudeSettingsPatcher.h"
#include "profiles/FileUtil.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString settingsFile = QStringLiteral(".claude/settings.json");
const QString latestFile = QStringLiteral(".claude/settings.json.backup-before-profile-switch");

enum class Kind { apiKey, account };

Profile makeProfile(Kind kind, const QString& proxy) {
    Profile profile =
        kind == Kind::apiKey ? Profile::velqorAccount(1) : Profile::claudeCodeAccount();
    if (!proxy.isNull())
        profile.proxyURL = proxy;
    return profile;
}

QJsonObject parseObject(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning("not a JSON object: %s", data.left(200).constData());
    return document.object();
}

// The env block an API-key profile leaves, before proxy and token variables.
QJsonObject velqorEnv() {
    return QJsonObject{
        {QStringLiteral("ANTHROPIC_BASE_URL"), ClaudeSettingsPatcher::velqorBaseURL},
        {QStringLiteral("CLAUDE_CODE_SIMPLE"), QStringLiteral("1")},
        {QStringLiteral("CLAUDE_CODE_DISABLE_KEYCHAIN"), QStringLiteral("1")},
        {QStringLiteral("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), QStringLiteral("1")}};
}

// Every managed entry set to a stale value, plus one entry of the user's own.
const QByteArray everythingManaged =
    "{\"apiKeyHelper\": \"/usr/local/bin/key-helper\", \"model\": \"opus\", \"env\": {"
    "\"ANTHROPIC_BASE_URL\": \"https://old.example\", \"ANTHROPIC_AUTH_TOKEN\": \"old\", "
    "\"ANTHROPIC_API_KEY\": \"old\", \"CLAUDE_CODE_SIMPLE\": \"0\", "
    "\"CLAUDE_CODE_DISABLE_KEYCHAIN\": \"0\", \"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC\": \"0\", "
    "\"HTTP_PROXY\": \"old:1\", \"HTTPS_PROXY\": \"old:1\", \"ALL_PROXY\": \"old:1\", "
    "\"http_proxy\": \"old:1\", \"https_proxy\": \"old:1\", \"all_proxy\": \"old:1\", "
    "\"MY_OWN\": \"kept\"}}";

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool isSymLink(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

class TestClaudeSettingsPatcher : public QObject {
    Q_OBJECT

private slots:
    void envRules_data();
    void envRules();
    void keepsUnmanagedValues_data();
    void keepsUnmanagedValues();
    void writesSortedPrettyJson();
    void rejectsUnusableFile_data();
    void rejectsUnusableFile();
    void largeFile_data();
    void largeFile();
    void keepsModeAndLinks_data();
    void keepsModeAndLinks();
    void backupsAccumulate();
    void datedBackupNeverOverwritten();
};

void TestClaudeSettingsPatcher::envRules_data() {
    QTest::addColumn<QByteArray>("initial"); // null: no settings file
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("apiKey"); // null: no stored key
    QTest::addColumn<QString>("proxy");  // null: no proxy
    QTest::addColumn<QJsonObject>("expected");

    const int api = int(Kind::apiKey);
    const int account = int(Kind::account);

    QJsonObject withKey = velqorEnv();
    withKey.insert(QStringLiteral("ANTHROPIC_AUTH_TOKEN"), QStringLiteral("sk-live-1"));
    withKey.insert(QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("sk-live-1"));

    QTest::newRow("api key, no file") << QByteArray() << api << QStringLiteral("sk-live-1")
                                      << QString() << QJsonObject{{QStringLiteral("env"), withKey}};
    QTest::newRow("account, no file") << QByteArray() << account << QString() << QString()
                                      << QJsonObject{{QStringLiteral("env"), QJsonObject()}};
    QTest::newRow("api key with surrounding white space")
        << QByteArray("{}") << api << QStringLiteral(" \t sk-live-1\r\n") << QString()
        << QJsonObject{{QStringLiteral("env"), withKey}};

    QJsonObject stale = velqorEnv();
    stale.insert(QStringLiteral("MY_OWN"), QStringLiteral("kept"));
    QTest::newRow("api key of only white space clears both tokens")
        << everythingManaged << api << QStringLiteral("  \n\t ") << QString()
        << QJsonObject{{QStringLiteral("model"), QStringLiteral("opus")},
                       {QStringLiteral("env"), stale}};
    QTest::newRow("missing api key clears both tokens")
        << everythingManaged << api << QString() << QString()
        << QJsonObject{{QStringLiteral("model"), QStringLiteral("opus")},
                       {QStringLiteral("env"), stale}};

    QJsonObject proxied = withKey;
    for (const char* name :
         {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"})
        proxied.insert(QLatin1String(name), QStringLiteral("http://user:pa$$@proxy.lan:8080"));
    QTest::newRow("api key with compact proxy")
        << QByteArray("{\"env\": {}}") << api << QStringLiteral("sk-live-1")
        << QStringLiteral("  proxy.lan:8080:user:pa$$ ")
        << QJsonObject{{QStringLiteral("env"), proxied}};

    QTest::newRow("account with proxy removes all twelve and the helper")
        << everythingManaged << account << QStringLiteral("sk-ignored")
        << QStringLiteral("proxy.lan:8080")
        << QJsonObject{{QStringLiteral("model"), QStringLiteral("opus")},
                       {QStringLiteral("env"),
                        QJsonObject{{QStringLiteral("MY_OWN"), QStringLiteral("kept")}}}};

    QTest::newRow("env that is a string is replaced")
        << QByteArray("{\"env\": \"FOO=1\"}") << account << QString() << QString()
        << QJsonObject{{QStringLiteral("env"), QJsonObject()}};
    QTest::newRow("zero-byte file is an empty document")
        << QByteArray("") << account << QString() << QString()
        << QJsonObject{{QStringLiteral("env"), QJsonObject()}};
    QTest::newRow("env that is a number is replaced")
        << QByteArray("{\"env\": 42}") << api << QStringLiteral("sk-live-1") << QString()
        << QJsonObject{{QStringLiteral("env"), withKey}};
}

void TestClaudeSettingsPatcher::envRules() {
    QFETCH(QByteArray, initial);
    QFETCH(int, kind);
    QFETCH(QString, apiKey);
    QFETCH(QString, proxy);
    QFETCH(QJsonObject, expected);

    TestHome home;
    if (!initial.isNull())
        home.write(settingsFile, initial);

    ClaudeSettingsPatcher patcher;
    const ClaudeSettingsPatchResult result =
        patcher.apply(makeProfile(Kind(kind), proxy),
                      apiKey.isNull() ? std::nullopt : std::optional<QString>(apiKey));

    QCOMPARE(parseObject(home.read(settingsFile)), expected);
    if (initial.isNull()) {
        QVERIFY(!result.latestBackupURL && !result.timestampedBackupURL);
        QVERIFY(!home.exists(latestFile));
        QVERIFY(!home.exists(QStringLiteral(".claude/backups")));
        // A new file may carry an API key.
        QCOMPARE(int(modeOf(home.file(settingsFile))), 0600);
    } else {
        QCOMPARE(result.latestBackupURL, home.file(latestFile));
        QVERIFY(result.timestampedBackupURL);
        QCOMPARE(home.read(latestFile), initial);
        QCOMPARE(home.read(result.timestampedBackupURL->mid(home.path().size() + 1)), initial);
    }
}

void TestClaudeSettingsPatcher::keepsUnmanagedValues_data() {
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("string with escapes")
        << QByteArray("\"tab\\t quote\\\" slash\\/ nul\\u0000 é 🙂\"");
    QTest::newRow("lone surrogate") << QByteArray("\"\\ud800x\"");
    QTest::newRow("largest 64-bit integer") << QByteArray("9223372036854775807");
    QTest::newRow("integer past double precision") << QByteArray("9007199254740993");
    QTest::newRow("fraction") << QByteArray("0.1");
    QTest::newRow("exponent") << QByteArray("-1.5e300");
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("nested mixed") << QByteArray(
        "{\"zeta\": [1, \"two\", {\"y\": null, \"x\": [true, 2.5]}], \"alpha\": {\"env\": {}}}");
}

void TestClaudeSettingsPatcher::keepsUnmanagedValues() {
    QFETCH(QByteArray, value);
    const QByteArray original = "{\"custom\": " + value + ", \"env\": {\"CUSTOM\": " + value +
                                ", \"ANTHROPIC_API_KEY\": \"old\"}, \"permissions\": " + value +
                                "}";
    const QJsonObject before = parseObject(original);
    QVERIFY(!before.isEmpty());

    for (Kind kind : {Kind::apiKey, Kind::account}) {
        TestHome home;
        home.write(settingsFile, original);
        ClaudeSettingsPatcher().apply(makeProfile(kind, QString()), QStringLiteral("sk"));
        const QByteArray written = home.read(settingsFile);
        const QJsonObject after = parseObject(written);
        QCOMPARE(after.value(QStringLiteral("custom")), before.value(QStringLiteral("custom")));
        QCOMPARE(after.value(QStringLiteral("permissions")),
                 before.value(QStringLiteral("permissions")));
        QCOMPARE(after.value(QStringLiteral("env")).toObject().value(QStringLiteral("CUSTOM")),
                 before.value(QStringLiteral("env")).toObject().value(QStringLiteral("CUSTOM")));
        // Large integers must come back digit for digit, not rounded through a double.
        if (value.contains("922337") || value.contains("9007199254740993"))
            QVERIFY2(written.count(value) == 3, written.constData());
    }
}

void TestClaudeSettingsPatcher::writesSortedPrettyJson() {
    TestHome home;
    home.write(settingsFile, "{\"zoo\":{\"b\":1,\"a\":{\"d\":2,\"c\":3}},\"env\":{\"Z_VAR\":\"z\","
                             "\"A_VAR\":\"first\"},\"mid\":true}");
    ClaudeSettingsPatcher().apply(Profile::claudeCodeAccount(), std::nullopt);
    const QByteArray written = home.read(settingsFile);

    QVERIFY(written.count('\n') > 5);
    const QList<QByteArray> order{"\"env\"", "\"A_VAR\"", "\"Z_VAR\"", "\"mid\"", "\"zoo\"",
                                  "\"a\"",   "\"c\"",     "\"d\"",     "\"b\""};
    qsizetype last = -1;
    for (const QByteArray& key : order) {
        const qsizetype at = written.indexOf(key);
        QVERIFY2(at > last, key.constData());
        last = at;
    }
}

void TestClaudeSettingsPatcher::rejectsUnusableFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    const QString notJson = QStringLiteral("Claude settings.json is not valid JSON: ");
    QTest::newRow("array") << QByteArray("[{\"env\": {}}]")
                           << QStringLiteral("Claude settings.json is not a JSON object.");
    const QString bare =
        notJson + QStringLiteral("the document does not start with an object or an array");
    QTest::newRow("bare number") << QByteArray("42") << bare + QStringLiteral(" at byte 0.");
    QTest::newRow("bare string") << QByteArray("\n \"env\"")
                                 << bare + QStringLiteral(" at byte 2.");
    QTest::newRow("only white space")
        << QByteArray(" \n\t") << notJson + QStringLiteral("the file holds only white space.");
    QTest::newRow("truncated") << QByteArray("{\"env\": {\"A\": \"1\"")
                               << notJson + QStringLiteral("unterminated string at byte 17.");
    QTest::newRow("trailing comma")
        << QByteArray("{\"a\": 1,}")
        << notJson + QStringLiteral("object is missing after a comma at byte 9.");
    QTest::newRow("invalid UTF-8") << QByteArray("{\"a\": \"\xff\"}")
                                   << notJson + QStringLiteral("invalid UTF8 string at byte 7.");
}

void TestClaudeSettingsPatcher::rejectsUnusableFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    TestHome home;
    home.write(settingsFile, content);
    ClaudeSettingsPatcher patcher;
    try {
        patcher.apply(Profile::velqorAccount(1), QStringLiteral("sk"));
        QFAIL("a file that cannot be used was patched");
    } catch (const TavrinError& error) {
        QCOMPARE(error.localizedDescription(), message);
    }
    QCOMPARE(home.read(settingsFile), content);
    QCOMPARE(home.read(latestFile), content);
    const QStringList dated = home.entries(QStringLiteral(".claude/backups"));
    QCOMPARE(dated.size(), 1);
    QCOMPARE(home.read(QStringLiteral(".claude/backups/") + dated.first()), content);
}

void TestClaudeSettingsPatcher::largeFile_data() {
    QTest::addColumn<bool>("valid");
    QTest::newRow("20 MB object") << true;
    QTest::newRow("20 MB cut short") << false;
}

void TestClaudeSettingsPatcher::largeFile() {
    QFETCH(bool, valid);
    const QByteArray blob(20 * 1024 * 1024, 'x');
    QByteArray content = "{\"history\": \"" + blob + "\", \"env\": {\"MY_OWN\": \"kept\"}}";
    if (!valid)
        content.chop(2);

    TestHome home;
    home.write(settingsFile, content);
    ClaudeSettingsPatcher patcher;
    if (!valid) {
        QVERIFY_THROWS_EXCEPTION(JsonError, patcher.apply(Profile::velqorAccount(1), std::nullopt));
        QCOMPARE(home.read(settingsFile), content);
        return;
    }
    patcher.apply(Profile::velqorAccount(1), QStringLiteral("sk"));
    const QJsonObject after = parseObject(home.read(settingsFile));
    QCOMPARE(after.value(QStringLiteral("history")).toString().toLatin1(), blob);
    const QJsonObject env = after.value(QStringLiteral("env")).toObject();
    QCOMPARE(env.value(QStringLiteral("MY_OWN")).toString(), QStringLiteral("kept"));
    QCOMPARE(env.value(QStringLiteral("ANTHROPIC_API_KEY")).toString(), QStringLiteral("sk"));
    QCOMPARE(home.read(latestFile), content);
}

void TestClaudeSettingsPatcher::keepsModeAndLinks_data() {
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("mode");
    QTest::newRow("file 0644") << false << 0644;
    QTest::newRow("file 0640") << false << 0640;
    QTest::newRow("link to a 0600 file") << true << 0600;
}

void TestClaudeSettingsPatcher::keepsModeAndLinks() {
    QFETCH(bool, link);
    QFETCH(int, mode);

    TestHome home;
    const QByteArray original = "{\"env\": {\"MY_OWN\": \"kept\"}}";
    const QString real = link ? QStringLiteral("dotfiles/claude/settings.json") : settingsFile;
    home.write(real, original);
    if (link) {
        QDir().mkpath(home.file(QStringLiteral(".claude")));
        QVERIFY(QFile::link(home.file(real), home.file(settingsFile)));
    }
    QCOMPARE(::chmod(QFile::encodeName(home.file(real)).constData(), mode_t(mode)), 0);

    const ClaudeSettingsPatchResult result =
        ClaudeSettingsPatcher().apply(Profile::velqorAccount(1), QStringLiteral("sk"));

    QCOMPARE(isSymLink(home.file(settingsFile)), link);
    QCOMPARE(int(modeOf(home.file(real))), mode);
    const QJsonObject env = parseObject(home.read(real)).value(QStringLiteral("env")).toObject();
    QCOMPARE(env.value(QStringLiteral("ANTHROPIC_API_KEY")).toString(), QStringLiteral("sk"));
    QCOMPARE(env.value(QStringLiteral("MY_OWN")).toString(), QStringLiteral("kept"));

    // The backups hold the content, never a second link to the live file.
    for (const QString& backup : {*result.latestBackupURL, *result.timestampedBackupURL}) {
        QVERIFY(!isSymLink(backup));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), original);
    }
}

void TestClaudeSettingsPatcher::backupsAccumulate() {
    TestHome home;
    home.write(settingsFile, "{\"first\": true}");
    ClaudeSettingsPatcher patcher;
    const ClaudeSettingsPatchResult first = patcher.apply(Profile::velqorAccount(1), std::nullopt);

    const QString name = QFileInfo(*first.timestampedBackupURL).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^settings-\\d{4}(-\\d\\d){5}\\.json$"))
                 .match(name)
                 .hasMatch(),
             qPrintable(name));
    QCOMPARE(QFileInfo(*first.timestampedBackupURL).absolutePath(),
             home.file(QStringLiteral(".claude/backups")));

    const QByteArray afterFirst = home.read(settingsFile);
    // The dated name has a resolution of one second.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(*first.timestampedBackupURL).fileName() !=
                                 QStringLiteral("settings-%1.json").arg(FileUtil::timestamp()),
                             3000);
    const ClaudeSettingsPatchResult second =
        patcher.apply(Profile::claudeCodeAccount(), std::nullopt);
    QCOMPARE(second.latestBackupURL, first.latestBackupURL);
    QVERIFY(second.timestampedBackupURL != first.timestampedBackupURL);
    QCOMPARE(home.read(latestFile), afterFirst);
    QCOMPARE(home.entries(QStringLiteral(".claude/backups")).size(), 2);
    QFile older(*first.timestampedBackupURL);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("{\"first\": true}"));
}

void TestClaudeSettingsPatcher::datedBackupNeverOverwritten() {
    TestHome home;
    const QByteArray current = "{\"env\": {\"ANTHROPIC_API_KEY\": \"current\"}}";
    home.write(settingsFile, current);
    home.write(latestFile, "stale latest copy");
    // Occupy the dated names of the next few seconds, as a run a moment ago would have.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 5; ++s)
        home.write(QStringLiteral(".claude/backups/settings-%1.json")
                       .arg(FileUtil::timestamp(now.addSecs(s))),
                   "earlier run");

    QVERIFY_THROWS_EXCEPTION(
        FileError, ClaudeSettingsPatcher().apply(Profile::claudeCodeAccount(), std::nullopt));
    QCOMPARE(home.read(settingsFile), current);
    QCOMPARE(home.read(latestFile), current);
    for (const QString& name : home.entries(QStringLiteral(".claude/backups")))
        QCOMPARE(home.read(QStringLiteral(".claude/backups/") + name), QByteArray("earlier run"));
}

QTEST_GUILESS_MAIN(TestClaudeSettingsPatcher)
#include "tst_claudesettingspatcher.moc"
