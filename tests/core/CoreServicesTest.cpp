#include "VelmoraTestEnvironment.h"

#include "QVTaskLibrary.h"
#include "ZRCoreServices.h"
#include "ZRDefaultsKeys.h"
#include "ZRHeartbeat.h"
#include "ZRNotifier.h"
#include "ZRVelmoraPreferencesLoader.h"

namespace {

using CoreServicesTest = VelmoraTestEnvironment;

// A world made while another lives (a nested start, a test's own) has a clock, settings
// and notifications of its own, and hands the first one back untouched when it ends.
TEST_F(CoreServicesTest, ALaterWorldTakesOverAndHandsTheFirstBack)
{
    ZRHeartbeat::setCurrentTime(42);
    ZRVelmoraPreferencesLoader* first = &ZRVelmoraPreferencesLoader::sharedPreferences();
    int firstUpdates = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&velmora::ZRNotifier::instance(), &velmora::ZRNotifier::taskListUpdated,
                         [&] { ++firstUpdates; });
    {
        const ZRCoreServices later;
        EXPECT_EQ(&ZRCoreServices::current(), &later);
        EXPECT_EQ(ZRHeartbeat::currentTime(), 0u);
        EXPECT_EQ(QVTaskLibrary::existingLibrary(), nullptr);
        EXPECT_NE(&ZRVelmoraPreferencesLoader::sharedPreferences(), first);
        velmora::ZRNotifier::post(QLatin1String(velmora::ZRTaskListUpdated));
        ASSERT_TRUE(ZRHeartbeat::start());
    }
    EXPECT_EQ(&ZRCoreServices::current(), &*core);
    EXPECT_EQ(ZRHeartbeat::currentTime(), 42u);
    EXPECT_FALSE(ZRHeartbeat::isBeating());
    EXPECT_EQ(&ZRVelmoraPreferencesLoader::sharedPreferences(), first);
    EXPECT_EQ(&QVTaskLibrary::sharedLibrary(), &first->library());
    EXPECT_EQ(firstUpdates, 0);
    QObject::disconnect(counting);
}

// What the widgets hand down lives in the world they handed it to.
TEST_F(CoreServicesTest, TheHooksOfOneWorldDoNotReachTheNext)
{
    QVariantList registered;
    core->setShortcutRegistrar([&](const QVariant& combination) { registered << combination; });
    core->setEditingProjectProvider([] { return true; });
    EXPECT_TRUE(ZRVelmoraPreferencesLoader::editingProject());

    startAgain();
    EXPECT_FALSE(ZRVelmoraPreferencesLoader::editingProject());
    ZRVelmoraPreferencesLoader::sharedPreferences()._reregisterKeyCombo();
    EXPECT_TRUE(registered.isEmpty());
}

// The program sets its registrar once the settings are loaded (after the pill is up), a
// test may set one before: either way the stored combination is registered, and only one
// with a key and modifiers.
TEST_F(CoreServicesTest, TheStoredShortcutIsRegisteredWhetherTheRegistrarComesFirstOrLast)
{
    const QVariantMap ctrlAltT{{"keyCode", int(Qt::Key_T)},
                               {"modifierFlags", int(Qt::ControlModifier | Qt::AltModifier)}};
    const QVariantMap keyAlone{{"keyCode", int(Qt::Key_T)}, {"modifierFlags", 0}};
    const struct
    {
        const char* label;
        QVariantMap stored;
        bool registrarFirst;
        QVariantList registered;
    } cases[] = {
        {"registrar, then loading", ctrlAltT, true, {ctrlAltT}},
        {"loading, then registrar", ctrlAltT, false, {ctrlAltT}},
        {"a key without modifiers, registrar last", keyAlone, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        startAgain();
        writeSettings({{QVKeyboardShortcutDefaultsKey, c.stored}});
        QVariantList registered;
        const auto registrar = [&](const QVariant& combination) { registered << combination; };
        if (c.registrarFirst)
            core->setShortcutRegistrar(registrar);
        ZRVelmoraPreferencesLoader::sharedPreferences();
        if (!c.registrarFirst)
            core->setShortcutRegistrar(registrar);
        EXPECT_EQ(registered, c.registered);
        core->setShortcutRegistrar({}); // the list ends with this case
    }
}

} // namespace
