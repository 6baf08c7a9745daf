#include "app/ProfileEditorState.h"

#include <QTest>

Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(ProfileEditorState)

class TestProfileEditorState : public QObject {
    Q_OBJECT
private slots:
    void newProfile() {
        const ProfileEditorState state = ProfileEditorState::newProfile(1700000000);
        QCOMPARE(state.id, QString("velqor-1700000000"));
        QCOMPARE(state.name, QString("New Velqor"));
        QCOMPARE(state.preferredAuthMethod, QString("apikey"));
        QCOMPARE(state.modelProvider, QString("velqor"));
        QCOMPARE(state.model, QString("gpt-5.5"));
        QCOMPARE(state.modelReasoningEffort, QString("xhigh"));
        QVERIFY(state.limitsEndpoint.isEmpty());
        QVERIFY(state.proxyAddress.isEmpty());
        QCOMPARE(state.proxyScheme, ProxyScheme::http);
        QVERIFY(state.disableResponseStorage);
        QVERIFY(state.restartCodex);
        QVERIFY(!state.isExisting);
        QVERIFY(state.isValid());
        QVERIFY(ProfileEditorState::newProfile().id.startsWith("velqor-"));
    }

    void fromProfile_data() {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<ProxyScheme>("scheme");
        QTest::addColumn<QString>("address");

        QTest::newRow("no optionals") << Profile::chatGPTAccount() << ""
                                      << "" << ProxyScheme::http << "";
        Profile velqor = Profile::velqorAccount(3);
        velqor.limitsEndpoint = "https://limits.example/v1";
        velqor.proxyURL = "socks5://u:p@10.0.0.1:1080";
        QTest::newRow("socks proxy")
            << velqor << "velqor"
            << "https://limits.example/v1" << ProxyScheme::socks5 << "u:p@10.0.0.1:1080";
        Profile http = Profile::velqorAccount(4);
        http.proxyURL = "http://h:8080";
        QTest::newRow("http proxy") << http << "velqor"
                                    << "" << ProxyScheme::http << "h:8080";
    }

    void fromProfile() {
        QFETCH(Profile, profile);
        QFETCH(QString, provider);
        QFETCH(QString, limits);
        QFETCH(ProxyScheme, scheme);
        QFETCH(QString, address);
        const ProfileEditorState state = ProfileEditorState::fromProfile(profile);
        QVERIFY(state.isExisting);
        QCOMPARE(state.id, profile.id);
        QCOMPARE(state.modelProvider, provider);
        QCOMPARE(state.limitsEndpoint, limits);
        QCOMPARE(state.proxyScheme, scheme);
        QCOMPARE(state.proxyAddress, address);
        // Editing nothing gives back the stored profile (providers become present text).
        Profile expected = profile;
        expected.modelProvider = provider;
        QCOMPARE(state.profile(), expected);
    }

    void profile_data() {
        QTest::addColumn<ProfileEditorState>("state");
        QTest::addColumn<Profile>("expected");

        ProfileEditorState spaced = ProfileEditorState::newProfile(5);
        spaced.id = "  velqor-5\n";
        spaced.name = "\t My Name  ";
        spaced.preferredAuthMethod = " apikey ";
        spaced.modelProvider = "   ";
        spaced.model = " gpt-x\n";
        spaced.modelReasoningEffort = " high ";
        spaced.limitsEndpoint = "  \n ";
        spaced.disableResponseStorage = false;
        QTest::newRow("trimmed, blank provider kept empty, blank endpoint absent")
            << spaced
            << Profile("velqor-5", "My Name", "apikey", QString(""), "gpt-x", "high", false, true,
                       std::nullopt, std::nullopt);

        ProfileEditorState proxy = ProfileEditorState::newProfile(6);
        proxy.proxyScheme = ProxyScheme::socks5;
        proxy.proxyAddress = "host:1080:user:pass";
        proxy.limitsEndpoint = " https://l.example ";
        QTest::newRow("four-field proxy with scheme")
            << proxy
            << Profile("velqor-6", "New Velqor", "apikey", QString("velqor"), "gpt-5.5", "xhigh",
                       true, true, QString("https://l.example"),
                       QString("socks5://user:pass@host:1080"));
    }

    void profile() {
        QFETCH(ProfileEditorState, state);
        QFETCH(Profile, expected);
        QCOMPARE(state.profile(), expected);
    }

    void isValid_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blank id") << "id"
                                  << " \n"
                                  << false;
        QTest::newRow("blank name") << "name"
                                    << "" << false;
        QTest::newRow("blank auth") << "auth"
                                    << "\t" << false;
        QTest::newRow("blank model") << "model"
                                     << "  " << false;
        QTest::newRow("blank effort") << "effort"
                                      << "" << false;
        QTest::newRow("blank provider is fine") << "provider"
                                                << " " << true;
        QTest::newRow("blank endpoint is fine") << "limits"
                                                << "" << true;
        QTest::newRow("blank proxy is fine") << "proxy"
                                             << " " << true;
    }

    void isValid() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        ProfileEditorState state = ProfileEditorState::newProfile(1);
        QString* target = field == "id"         ? &state.id
                          : field == "name"     ? &state.name
                          : field == "auth"     ? &state.preferredAuthMethod
                          : field == "model"    ? &state.model
                          : field == "effort"   ? &state.modelReasoningEffort
                          : field == "provider" ? &state.modelProvider
                          : field == "limits"   ? &state.limitsEndpoint
                                                : &state.proxyAddress;
        *target = value;
        QCOMPARE(state.isValid(), valid);
    }

    void proxyLabel_data() {
        QTest::addColumn<ProxyScheme>("scheme");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty") << ProxyScheme::socks5 << ""
                               << "Off";
        QTest::newRow("blank") << ProxyScheme::http << "  "
                               << "Off";
        QTest::newRow("http") << ProxyScheme::http << "h:1"
                              << "http";
        QTest::newRow("socks5") << ProxyScheme::socks5 << "h:1:u:p"
                                << "socks5";
    }

    void proxyLabel() {
        QFETCH(ProxyScheme, scheme);
        QFETCH(QString, address);
        QFETCH(QString, label);
        ProfileEditorState state = ProfileEditorState::newProfile(1);
        state.proxyScheme = scheme;
        state.proxyAddress = address;
        QCOMPARE(state.proxyLabel(), label);
    }
};

QTEST_GUILESS_MAIN(TestProfileEditorState)
#include "tst_profileeditorstate.moc"
