#include "claude/ClaudeRestarter.h"
#include "codex/CodexRestarter.h"
#include "desktop/LinuxDesktop.h"
#include "desktop/MacDesktop.h"
#include "support/Checks.h"
#include "support/TestHome.h"

#include <QStandardPaths>

// The restarters over both desktops: what reaches the outside tools (recording stand-ins
// first on PATH), in what order, with values exactly as typed.

namespace {

// A restart of one assistant and the values that must arrive.
struct Restart {
    const char* name;
    QString assistant;
    QString kind = {}; // "" (no profile), "account" or "api"
    QString apiKey = {};
    QString proxy = {};
    QString proxyArriving = {}; // null: the six are cleared
    QString keyArriving = {};   // null: both tokens are cleared

    bool claude() const { return assistant == "claude"; }
    bool api() const { return claude() && kind == "api"; }
    QStringList run(const std::shared_ptr<Desktop>& desktop) const {
        std::optional<Profile> profile;
        if (!kind.isEmpty())
            profile = kind == "api" ? Profile::velqorAccount(2) : Profile::claudeCodeAccount();
        if (profile)
            profile->proxyURL = proxy;
        return claude() ? ClaudeRestarter(desktop).restartClaudeCode(profile, apiKey)
                        : CodexRestarter(desktop).openCodex(profile);
    }
    // Name and value of each variable in order; a null value means it is cleared.
    QList<QPair<QString, QString>> variables() const {
        QList<QPair<QString, QString>> variables;
        for (const char* name :
             {"HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "http_proxy", "https_proxy", "all_proxy"})
            variables.append({name, proxyArriving});
        // Loopback calls (an assistant's own local endpoints) bypass the proxy.
        const QString direct = proxyArriving.isNull() ? QString() : "localhost,127.0.0.1,::1";
        variables.append({{"NO_PROXY", direct}, {"no_proxy", direct}});
        if (api())
            variables.append({{"ANTHROPIC_BASE_URL", "https://api.velqor.com"},
                              {"CLAUDE_CODE_SIMPLE", "1"},
                              {"CLAUDE_CODE_DISABLE_KEYCHAIN", "1"},
                              {"CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1"},
                              {"ANTHROPIC_AUTH_TOKEN", keyArriving},
                              {"ANTHROPIC_API_KEY", keyArriving}});
        else if (claude())
            for (const char* name :
                 {"ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN", "ANTHROPIC_API_KEY",
                  "CLAUDE_CODE_SIMPLE", "CLAUDE_CODE_DISABLE_KEYCHAIN",
                  "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"})
                variables.append({name, QString()});
        return variables;
    }
};

// What reached systemctl after its first call, name by name: "<its arguments before the
// names> <name>", and for an import "=<the value in its environment>".
QStringList arrivedAtSystemctl(const StandIns& tools) {
    QStringList arrived;
    for (int call = 2; call <= tools.callCount("systemctl"); ++call) {
        const QStringList arguments = tools.arguments("systemctl", call);
        for (const QString& name : arguments.mid(2))
            arrived << arguments[0] + ' ' + arguments[1] + ' ' + name +
                           (arguments[1] == "import-environment"
                                ? "=" + tools.environment("systemctl", call).value(name)
                                : QString());
    }
    return arrived;
}

std::shared_ptr<Desktop> desktopFor(const QString& name) {
    return name == "linux" ? std::shared_ptr<Desktop>(std::make_shared<LinuxDesktop>())
                           : std::make_shared<MacDesktop>();
}

// One step of a restarter on one desktop ("mac" or "linux"): "check codex", "open codex",
// "check claude" or "restart claude"; and what it says: the error, or the notes joined by
// newlines.
struct Outcome {
    const char* name;
    QString desktop, operation;
    QString outcome = {};
    QString last = {};    // Mac: the last call; Linux: the terminal that opens, if any
    QString failing = {}; // a stand-in that fails, saying `standardError`
    QByteArray standardError = {};
    QString removed = {};      // stand-ins that are missing
    QString terminal = {};     // what $TERMINAL names; null: the stand-in
    QByteArray systemctl = {}; // empty: the recording stand-in
};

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

// The same with the account banner, and "claude " followed directly by the ";".
const QByteArray accountScript =
    QByteArray(apiScript)
        .replace("Claude Code API session", "Claude Code account session")
        .replace("Using Velqor via ~/.claude/settings.json", "Using your Claude account login")
        .replace("--bare", "");

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void restart_data() {
        // Substitutions, quotes, backslashes, spaces and non-ASCII text, all arriving as typed.
        const QString awkward = "http://u:$(touch \"$HOME/pwned\")`touch \"$HOME/pwned\"`'\"q\" ü "
                                "a\\b\\\\ ;&|<>$$ ${x}€@hôst:1";
        addRows<Restart>({
            {"codex, awkward proxy", "codex", "api", {}, awkward, awkward},
            {"claude, no profile", "claude", "", "sk"},
            {"claude, account keeps its proxy", "claude", "account", "sk", "gw.lan:8080:me:secret",
             "http://me:secret@gw.lan:8080"},
            {"claude, api key, blank key", "claude", "api", " \t\r\n"},
            {"claude, api key and proxy with shell characters", "claude", "api",
             "  k\"ey $HOME `id` 'q' a\\b\\\\c;|*ü \n", " gw:80:dom\\u s:p$\"`x ",
             "http://dom%5Cu%20s:p$%22%60x@gw:80", "k\"ey $HOME `id` 'q' a\\b\\\\c;|*ü"},
        });
    }

    // macOS: launchctl gets each variable, then Codex is opened or the Terminal script runs.
    // Linux: systemctl and D-Bus get the variables' names as arguments and their values in
    // their environment; a terminal runs the assistant with them in its environment, in the
    // home directory, after the banner.
    void restart() {
        QFETCH(Restart, row);
        TestHome home;
        StandIns tools(home.path() + "/tools");
        // Stale values of this session must not reach the assistant when the profile clears them.
        tools.setEnvironment("HTTP_PROXY", "http://stale:1");
        tools.setEnvironment("ANTHROPIC_API_KEY", "stale");
        tools.requireFirstOnPath();
        const bool claude = row.claude(), api = row.api();
        const auto expected = row.variables();
        QStringList calls, arriving, imported;
        for (const auto& [name, value] : expected) {
            calls << (value.isNull() ? "launchctl unsetenv " + name
                                     : "launchctl setenv " + name + ' ' + value);
            arriving << (value.isNull() ? "--user unset-environment " + name
                                        : "--user import-environment " + name + "=" + value);
            if (!value.isNull())
                imported << name;
        }
        QCOMPARE(row.run(std::make_shared<MacDesktop>()), QStringList());
        // The environment is in place before Codex or Terminal starts.
        QCOMPARE(tools.callLog(), calls << (claude ? "osascript" : "open -a Codex"));
        QCOMPARE(tools.standardInput("osascript"), !claude ? QByteArray()
                                                   : api   ? apiScript
                                                           : accountScript);

        QCOMPARE(row.run(std::make_shared<LinuxDesktop>()), QStringList());
        QCOMPARE(tools.arguments("systemctl", 1), QStringList({"--user", "show-environment"}));
        QCOMPARE(arrivedAtSystemctl(tools), arriving);
        const QString dbus = "dbus-update-activation-environment";
        QCOMPARE(tools.callCount(dbus), imported.isEmpty() ? 0 : 1);
        QCOMPARE(tools.arguments(dbus),
                 imported.isEmpty() ? imported : QStringList("--systemd") + imported);
        QCOMPARE(tools.environment(dbus).value("all_proxy"), row.proxyArriving);

        const QString program = claude ? "claude" : "codex";
        QTRY_COMPARE_WITH_TIMEOUT(tools.callCount("terminal"), 1, 20000);
        QCOMPARE(tools.callCount(program), 1);
        QCOMPARE(tools.arguments(program), api ? QStringList("--bare") : QStringList());
        QCOMPARE(tools.workingDirectory(program), home.path());
        const QMap<QString, QString> received = tools.environment(program);
        for (const auto& [name, value] : expected)
            QCOMPARE(received.value(name), value);
        QCOMPARE(received.value("PATH").section(':', 0, 0) + "/claude", tools.path("claude"));
        QCOMPARE(tools.output("terminal"),
                 !claude ? QByteArray()
                 : api   ? QByteArray("Claude Code API session\nUsing Velqor via "
                                        "~/.claude/settings.json\n\n")
                         : QByteArray("Claude Code account session\nUsing your Claude account "
                                        "login\n\n"));
        QVERIFY2(!home.exists("pwned"), "a value was run by the shell");
    }

    void outcomes_data() {
        const QString noTerminal = "No terminal emulator found: ";
        const QString rc = "restart claude", noBus = "unable to connect to D-Bus";
        addRows<Outcome>({
            // Nothing is started when the environment could not be set.
            {"mac, codex: launchctl fails silently", "mac", "open codex",
             "Could not restart Codex.", "launchctl unsetenv no_proxy", "launchctl"},
            {"mac, codex: open fails", "mac", "open codex",
             "Could not restart Codex: no app named 'Codex'", "open -a Codex", "open",
             "\n no app named 'Codex'\n"},
            {"mac, claude: launchctl fails silently", "mac", rc, "Could not restart Claude Code.",
             "launchctl setenv ANTHROPIC_API_KEY sk", "launchctl"},
            {"mac, claude: osascript fails", "mac", rc,
             "Could not restart Claude Code: execution error: Not authorized (-1743)", "osascript",
             "osascript", "\n execution error: Not authorized (-1743)\n"},
            {"ready", "linux", "check claude"},
            {"no claude", "linux", "check claude",
             "Claude Code is not installed: no `claude` on PATH.", "", "", "", "claude"},
            {"no codex", "linux", "check codex", "Codex is not installed: no `codex` on PATH.", "",
             "", "", "codex"},
            {"no terminal, $TERMINAL unset", "linux", "check codex",
             noTerminal + "set $TERMINAL to the one you use, or install xterm.", "", "", "",
             "terminal xterm", ""},
            {"no terminal, $TERMINAL names a missing one", "linux", "check claude",
             noTerminal + "$TERMINAL names \"nowhere-term\", which is not installed; set it to "
                          "the one you use, or install xterm.",
             "", "", "", "terminal xterm", "nowhere-term"},
            {"no systemd user manager", "linux", rc,
             "No systemd user manager: the launch environment was left as it was.", "terminal", "",
             "", "", QString(), "#!/bin/sh\necho 'Failed to connect to bus' >&2\nexit 1\n"},
            {"the user manager refuses a value", "linux", rc,
             "Could not restart Claude Code: Failed to import environment: Invalid argument", "",
             "", "", "", QString(),
             "#!/bin/sh\n[ \"$2\" = show-environment ] && exit 0\n"
             "echo 'Failed to import environment: Invalid argument' >&2\nexit 1\n"},
            {"D-Bus refuses", "linux", rc,
             "The D-Bus activation environment was not updated: " + noBus, "terminal",
             "dbus-update-activation-environment", ("\n" + noBus + "\n").toUtf8()},
            // The stand-in named xterm records like any other; it runs nothing.
            {"$TERMINAL not installed, a usual one is", "linux", rc,
             "$TERMINAL names \"nowhere-term\", which was not found: opened xterm instead.",
             "xterm", "", "", "", "nowhere-term --flag"},
        });
    }

    void outcomes() {
        QFETCH(Outcome, row);
        TestHome home;
        const bool linux = row.desktop == "linux";
        StandIns tools(home.path() + "/tools", {linux ? "xterm" : "sleep"});
        // The Linux desktop asks a login shell whose PATH holds the stand-ins only, so a
        // removed stand-in is really missing. Its start-up files print around the command.
        tools.replace("login-shell", "#!/bin/sh\nprintf 'said by a start-up file'\n"
                                     "PATH=\"$TAVRIN_TEST_STAND_INS\" /bin/sh -c \"$2\"\n"
                                     "printf 'and on the way out\\n'\n");
        tools.setEnvironment("SHELL", tools.path("login-shell").toUtf8());
        tools.requireFirstOnPath();
        for (const QString& tool : row.removed.split(' ', Qt::SkipEmptyParts))
            tools.remove(tool);
        if (!row.terminal.isNull())
            tools.setEnvironment("TERMINAL", row.terminal.toUtf8());
        if (!row.systemctl.isEmpty())
            tools.replace("systemctl", row.systemctl);
        if (!row.failing.isEmpty())
            tools.setResult(row.failing, 1, row.standardError);
        const auto desktop = desktopFor(row.desktop);
        QStringList notes;
        const QString error = errorOf([&] {
            if (row.operation == "check codex")
                CodexRestarter(desktop).checkReady();
            else if (row.operation == "open codex")
                notes = CodexRestarter(desktop).openCodex(std::nullopt);
            else if (row.operation == "check claude")
                ClaudeRestarter(desktop).checkReady();
            else // with an API-key profile
                notes = ClaudeRestarter(desktop).restartClaudeCode(Profile::velqorAccount(1),
                                                                   QString("sk"));
        });
        QCOMPARE(error.isEmpty() ? notes.join('\n') : error, row.outcome);
        if (!linux) {
            QCOMPARE(tools.callLog().last(), row.last);
            return;
        }
        if (!row.last.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(tools.callCount(row.last), 1, 20000);
        for (const char* other : {"terminal", "xterm"})
            if (row.last != other)
                QCOMPARE(tools.callCount(other), 0);
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
