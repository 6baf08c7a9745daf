#include "app/ProfileEditorState.h"
#include "support/TestKeyring.h"
#include "ui/SettingsList.h"
#include "ui/SettingsView.h"
#include "ui/UiChecks.h"

#include <QCheckBox>
#include <QDateTime>
#include <QListWidget>
#include <QScrollBar>

struct SettingsFixture : WidgetFixture<SettingsView> {
    // A null `keys` takes the key service with the system keyring.
    explicit SettingsFixture(std::shared_ptr<KeyStorage> keys = nullptr) {
        store = std::make_unique<ProfilesStore>(keys);
        store->load();
        view = std::make_unique<SettingsView>(store.get());
    }
    QLineEdit* field(const char* name) const { return find<QLineEdit>(name); }
    bool enabled(const char* name) const { return find<QAbstractButton>(name)->isEnabled(); }
    QString status() const { return text("settingsStatus"); }
    QListWidget* list() const { return find<QListWidget>("settingsProfileList"); }
    QListWidgetItem* item(const QString& id) const {
        for (int row = 0; row < list()->count(); ++row)
            if (list()->item(row)->data(SettingsList::profileIDRole).toString() == id)
                return list()->item(row);
        qFatal("no row %s", qPrintable(id));
    }
    void selectRow(const QString& id) const {
        const QRect rect = list()->visualItemRect(item(id));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void retype(const char* name, const QString& text) const {
        field(name)->selectAll();
        QTest::keyClicks(field(name), text);
        if (text.isEmpty())
            QTest::keyClick(field(name), Qt::Key_Backspace);
    }
};

class TestSettingsView : public QObject {
    Q_OBJECT
private slots:
    // What a save writes: the defaults of a new profile, trimmed text, a blank endpoint absent.
    void editorProfile_data() {
        QTest::addColumn<ProfileEditorState>("state");
        QTest::addColumn<Profile>("expected");
        QTest::addColumn<QString>("proxyLabel");

        // The fields in order: id, name, auth method, provider, model, effort, endpoint, proxy.
        const ProfileEditorState spaced{
            "  velqor-5\n", "\t My Name  ",    " apikey ", "   ", " gpt-x\n", " high ",
            "  \n ",        ProxyScheme::http, "  ",       false, true,       false};
        QTest::newRow("trimmed, blank provider kept empty, blank endpoint and proxy absent")
            << spaced
            << Profile("velqor-5", "My Name", "apikey", QString(""), "gpt-x", "high", false, true,
                       std::nullopt, std::nullopt)
            << "Off";

        ProfileEditorState proxy = ProfileEditorState::newProfile(1700000000);
        proxy.proxyScheme = ProxyScheme::socks5;
        proxy.proxyAddress = "host:1080:user:pass";
        proxy.limitsEndpoint = " https://l.example ";
        QTest::newRow("new profile defaults, four-field proxy")
            << proxy
            << Profile("velqor-1700000000", "New Velqor", "apikey", QString("velqor"), "gpt-5.5",
                       "xhigh", true, true, QString("https://l.example"),
                       QString("socks5://user:pass@host:1080"))
            << "socks5";

        Profile stored = Profile::velqorAccount(3);
        stored.limitsEndpoint = "https://limits.example/v1";
        stored.proxyURL = "socks5://u:p@10.0.0.1:1080";
        stored.modelProvider = std::nullopt;
        const ProfileEditorState editing = ProfileEditorState::fromProfile(stored);
        stored.modelProvider = QString("");
        // (A stored provider's round trip is the new profile's "velqor" above.)
        QTest::newRow("stored profile comes back, an absent provider as empty text")
            << editing << stored << "socks5";
    }

    void editorProfile() {
        QFETCH(ProfileEditorState, state);
        QTEST(state.profile(), "expected");
        QTEST(state.proxyLabel(), "proxyLabel");
    }

    // A new profile's ID is stamped with the time; every field but the provider must hold
    // more than white space.
    void editorIsValid() {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const qint64 stamp = ProfileEditorState::newProfile().id.mid(7).toLongLong();
        QVERIFY(before <= stamp && stamp <= QDateTime::currentSecsSinceEpoch());
        using S = ProfileEditorState;
        QVERIFY(S::newProfile(1).isValid());
        QList<bool> valid;
        for (QString S::*field : {&S::id, &S::name, &S::preferredAuthMethod, &S::model,
                                  &S::modelReasoningEffort, &S::modelProvider}) {
            S state = S::newProfile(1);
            state.*field = " \n\t";
            valid << state.isValid();
        }
        QCOMPARE(valid, QList<bool>({false, false, false, false, false, true}));
    }

    // Opening selects the active Codex profile; both targets' active profiles are marked
    // and cannot be deleted. At its smallest the window shows the whole form or scrolls to
    // it, and the list never scrolls sideways for a long name; its rows read well on the
    // highlight of either appearance.
    void openingAndSmallestWindow() {
        SettingsFixture f;
        Profile profile = Profile::velqorAccount(5);
        profile.name = QString("W").repeated(60);
        f.store->saveProfile(profile);
        f.store->saveActiveProfileID("velqor-2");
        f.store->saveActiveClaudeProfileID(profile.id);
        f.show();
        QCOMPARE(f.view->selectedProfileID(), std::optional<QString>("velqor-2"));
        QCOMPARE(f.list()->currentItem(), f.item("velqor-2"));
        QCOMPARE(f.field("idField")->text(), QString("velqor-2"));
        QVERIFY2(!f.enabled("deleteProfileButton"), "active Codex profile is deletable");
        f.selectRow(profile.id);
        QVERIFY2(!f.enabled("deleteProfileButton"), "active Claude Code profile is deletable");
        QStringList marks;
        for (const QString& id : QStringList{"velqor-2", profile.id, "chatgpt"})
            marks << f.item(id)->data(SettingsList::activeMarkRole).toString();
        QCOMPARE(marks, QStringList({"Active \u00B7 Codex", "Active \u00B7 Claude Code", ""}));
        QCOMPARE(SettingsList::activeMark("v", "v", "v"),
                 QString("Active \u00B7 Codex, Claude Code"));

        QCOMPARE(f.list()->horizontalScrollBar()->maximum(), 0);
        auto* scroll = f.find<QScrollArea>("settingsFormScroll");
        for (const bool expanded : {false, true}) {
            if (expanded)
                f.click("settingsProxyToggle");
            QApplication::processEvents();
            QVERIFY(scroll->widget()->height() <= scroll->viewport()->height() ||
                    scroll->verticalScrollBar()->isVisible());
        }
        // The unfolded proxy group is scrolled into view.
        QVERIFY(inView(f.find("settingsSaveProxyButton"), scroll->viewport()));
        for (const QPalette& palette : {QApplication::style()->standardPalette(), darkPalette()})
            for (const bool selected : {false, true}) {
                const SettingsList::RowColors colors = SettingsList::rowColors(palette, selected);
                QVERIFY(std::min(contrastRatio(colors.name, colors.background),
                                 contrastRatio(colors.mark, colors.background)) >= 4.5);
            }
    }

    // A new profile's ID is editable until it is saved, a taken ID is refused, and
    // "Profile saved." stays after the save selects the profile.
    void newProfile_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("no key") << QString();
        QTest::newRow("with key") << QString("sk-new");
    }

    void newProfile() {
        QFETCH(QString, key);
        SettingsFixture f;
        f.store->saveProfile(*f.store->profile("velqor-1"), QString("sk-1"));
        f.show();
        const QByteArray before = f.home.read(".codex/tavrin/profiles.json");
        f.click("addProfileButton");
        QVERIFY(f.field("idField")->isEnabled() && !f.enabled("deleteProfileButton"));
        QCOMPARE(f.field("nameField")->text(), QString("New Velqor"));
        QCOMPARE(f.view->selectedProfileID(), std::nullopt);

        f.retype("idField", "");
        QVERIFY(!f.enabled("saveProfileButton") && !f.enabled("settingsSaveProxyButton"));
        // An unsaved form never deletes a key, even one its ID names.
        f.retype("idField", " velqor-1 ");
        QVERIFY(!f.enabled("deleteStoredKeyButton"));
        f.view->deleteStoredAPIKey();
        QCOMPARE(f.store->apiKey("velqor-1"), std::optional<QString>("sk-1"));
        // A new profile must not silently replace a stored one; the input stays for correction.
        f.retype("nameField", "Impostor");
        f.click("saveProfileButton");
        QCOMPARE(f.status(),
                 QString("A profile with the ID 'velqor-1' already exists. Choose another ID."));
        QCOMPARE(f.home.read(".codex/tavrin/profiles.json"), before);
        QCOMPARE(f.field("nameField")->text(), QString("Impostor"));

        f.retype("idField", "velqor-work");
        QTest::keyClicks(f.field("settingsApiKeyField"), key);
        f.click("saveProfileButton");
        QCOMPARE(f.view->selectedProfileID(), std::optional<QString>("velqor-work"));
        QCOMPARE(f.store->apiKey("velqor-work").value_or(QString()), key);
        QVERIFY(!f.field("idField")->isEnabled() && f.enabled("deleteProfileButton"));
        QCOMPARE(f.enabled("deleteStoredKeyButton"), !key.isEmpty());
        QVERIFY(f.field("settingsApiKeyField")->text().isEmpty());
        QCOMPARE(f.status(), QString("Profile saved."));
    }

    // A save keeps the stored key; the proxy is saved as a URL; deleting a key or a profile
    // asks first, naming the profile, and "Cancel" keeps it.
    void editAndDelete() {
        SettingsFixture f;
        f.store->saveProfile(*f.store->profile("velqor-1"), QString("sk-old"));
        f.show();
        f.selectRow("velqor-1");
        QCOMPARE(f.status(), QString("API key is saved locally."));
        QVERIFY(f.field("settingsApiKeyField")->text().isEmpty());
        f.retype("nameField", "  Spaced Name  ");
        f.click("saveProfileButton");
        QCOMPARE(f.store->profile("velqor-1")->name, QString("Spaced Name"));
        QCOMPARE(f.field("nameField")->text(), QString("Spaced Name"));
        QCOMPARE(f.store->apiKey("velqor-1"), std::optional<QString>("sk-old"));

        f.click("settingsProxyToggle");
        QTest::keyClicks(f.field("settingsProxyAddressField"), "h:3128:u:p");
        QCOMPARE(f.text("settingsProxyBadge"), QString("http"));
        f.click("settingsSaveProxyButton");
        QCOMPARE(f.store->profile("velqor-1")->proxyURL,
                 std::optional<QString>("http://u:p@h:3128"));
        QCOMPARE(f.field("settingsProxyAddressField")->text(), QString("u:p@h:3128"));
        QCOMPARE(f.status(), QString("Profile saved."));

        // (Cancel keeps it: the profile's deletion below takes the same path.)
        QVERIFY(f.clickAnswering("deleteStoredKeyButton", "Delete Key").contains("Spaced Name"));
        QVERIFY(!f.store->hasAPIKey("velqor-1") && !f.enabled("deleteStoredKeyButton"));
        QCOMPARE(f.status(), QString("Stored API key deleted."));

        f.selectRow("velqor-2");
        QCOMPARE(f.clickAnswering("deleteProfileButton", "Cancel"),
                 QString("Delete the profile \u201CVelqor 2\u201D?"));
        QVERIFY(f.store->profile("velqor-2"));
        f.clickAnswering("deleteProfileButton", "Delete Profile");
        QVERIFY(!f.store->profile("velqor-2"));
        QCOMPARE(f.view->selectedProfileID(), std::optional<QString>("chatgpt"));
        QCOMPARE(f.field("idField")->text(), QString("chatgpt"));
        QCOMPARE(f.status(), QString("Profile deleted."));
    }

    // With keys in the keyring no file of Tavrin's holds one, and the window never waits
    // for the keyring: while it has not answered, the window goes on, the profiles locked.
    void keysInTheKeyring() {
        REQUIRE_TEST_KEYRING();
        auto gate = std::make_shared<KeyringGate>();
        SettingsFixture f(std::make_shared<KeyStorage>(nullptr, testKeyring(gate)));
        f.home.write(".codex/tavrin/keys.json", R"({"velqor-1": "sk-one"})");
        f.show();
        auto* toggle = f.find<QCheckBox>("keyringToggle");
        const auto storage = [&] { return f.find<QLabel>("keyStorageStatus")->text(); };
        QCOMPARE(storage(), QString("API keys are kept in ~/.codex/tavrin/keys.json."));
        toggle->setChecked(true);
        QVERIFY(!toggle->isEnabled());
        QTRY_VERIFY(toggle->isEnabled());
        QCOMPARE(storage(), QString("Moved 1 API key to the system keyring; "
                                    "~/.codex/tavrin/keys.json holds none now."));

        gate->hold();
        f.selectRow("velqor-2");
        QTest::keyClicks(f.field("settingsApiKeyField"), "sk-two");
        f.click("saveProfileButton");
        QCOMPARE(f.status(), QString("Waiting for the system keyring…"));
        QTRY_COMPARE(gate->held(), 1);
        QVERIFY(!f.find("settingsFormScroll")->isEnabled());
        gate->release();
        QTRY_COMPARE(f.status(), QString("Profile saved."));
        QVERIFY(f.find("settingsFormScroll")->isEnabled());
        QCOMPARE(f.store->apiKey("velqor-2"), std::optional<QString>("sk-two"));
        f.selectRow("velqor-1");
        QCOMPARE(f.status(), QString("API key is saved in the system keyring."));

        toggle->setChecked(false);
        QTRY_VERIFY(toggle->isEnabled());
        QCOMPARE(storage(), QString("Moved 2 API keys to ~/.codex/tavrin/keys.json."));
    }

    // Showing the window reloads the file, and a failure stays in the status line.
    void unreadableFileShownOnOpen() {
        SettingsFixture f;
        f.home.write(".codex/tavrin/profiles.json", "[]");
        f.show();
        QVERIFY2(f.status().contains("not a JSON object"), qPrintable("status: " + f.status()));
        // Focusing the list must not count as picking a profile.
        f.list()->setFocus();
        QApplication::processEvents();
        QCOMPARE(f.view->selectedProfileID(), std::nullopt);
        QVERIFY(f.status().contains("not a JSON object"));
    }
};

QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
