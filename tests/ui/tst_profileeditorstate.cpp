#include "app/ProfileEditorState.h"

#include <QDateTime>
#include <QTest>

Q_DECLARE_METATYPE(Profile)
Q_DECLARE_METATYPE(ProfileEditorState)
using Field = QString ProfileEditorState::*;
Q_DECLARE_METATYPE(Field)

class TestProfileEditorState : public QObject {
    Q_OBJECT
private slots:
    // What a save writes: the defaults of a new profile, trimmed text, a blank endpoint absent.
    void profile_data() {
        QTest::addColumn<ProfileEditorState>("state");
        QTest::addColumn<Profile>("expected");
        QTest::addColumn<QString>("proxyLabel");

        ProfileEditorState spaced = ProfileEditorState::newProfile(5);
        spaced.id = "  velqor-5\n";
        spaced.name = "\t My Name  ";
        spaced.preferredAuthMethod = " apikey ";
        spaced.modelProvider = "   ";
        spaced.model = " gpt-x\n";
        spaced.modelReasoningEffort = " high ";
        spaced.limitsEndpoint = "  \n ";
        spaced.proxyAddress = "  ";
        spaced.disableResponseStorage = false;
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
    }

    void profile() {
        QFETCH(ProfileEditorState, state);
        QVERIFY(!state.isExisting);
        QTEST(state.profile(), "expected");
        QTEST(state.proxyLabel(), "proxyLabel");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QVERIFY(qAbs(ProfileEditorState::newProfile().id.mid(7).toLongLong() - now) <= 1);
    }

    // A stored profile loads into the form, and saving it unchanged gives it back.
    void fromProfile() {
        Profile velqor = Profile::velqorAccount(3);
        velqor.limitsEndpoint = "https://limits.example/v1";
        velqor.proxyURL = "socks5://u:p@10.0.0.1:1080";
        const ProfileEditorState state = ProfileEditorState::fromProfile(velqor);
        QVERIFY(state.isExisting);
        QCOMPARE(state.proxyScheme, ProxyScheme::socks5);
        QCOMPARE(state.proxyAddress, QString("u:p@10.0.0.1:1080"));
        QCOMPARE(state.limitsEndpoint, QString("https://limits.example/v1"));
        QCOMPARE(state.profile(), velqor);
        // An absent provider becomes empty text, and is saved as such.
        velqor.modelProvider = std::nullopt;
        QCOMPARE(ProfileEditorState::fromProfile(velqor).profile().modelProvider,
                 std::optional<QString>(""));
    }

    void isValid_data() {
        QTest::addColumn<Field>("field");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blank id") << &ProfileEditorState::id << false;
        QTest::newRow("blank name") << &ProfileEditorState::name << false;
        QTest::newRow("blank auth") << &ProfileEditorState::preferredAuthMethod << false;
        QTest::newRow("blank model") << &ProfileEditorState::model << false;
        QTest::newRow("blank effort") << &ProfileEditorState::modelReasoningEffort << false;
        QTest::newRow("blank provider is fine") << &ProfileEditorState::modelProvider << true;
    }

    void isValid() {
        QFETCH(Field, field);
        ProfileEditorState state = ProfileEditorState::newProfile(1);
        QVERIFY(state.isValid());
        state.*field = " \n\t";
        QTEST(state.isValid(), "valid");
    }
};

QTEST_GUILESS_MAIN(TestProfileEditorState)
#include "tst_profileeditorstate.moc"
