#include "PostingTestEnvironment.h"

#include "SettingsStore.h"
#include "ZRPosting.h"
#include "ZRPostingPlugin.h"
#include "ZRPostingRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Real plug-in libraries in real folders: two small test plug-ins that both call
// themselves "Tick", Harvest, and files that are no posting plug-in at all.
class PostingRegistryTest : public PostingTestEnvironment
{
protected:
    void SetUp() override
    {
        PostingTestEnvironment::SetUp();
        ASSERT_TRUE(folders.isValid());
        QDir(folders.path()).mkpath(QStringLiteral("shipped"));
        QDir(folders.path()).mkpath(QStringLiteral("user"));
        QDir(folders.path()).mkpath(QStringLiteral("junk"));
        install(testPoster(QStringLiteral("ShippedTickPoster")), shipped());
        install(QStringLiteral(VELMORA_HARVEST_PLUGIN), shipped());
        install(testPoster(QStringLiteral("UserTickPoster")), user());
        install(testPoster(QStringLiteral("NamelessPoster")), junk());
        install(testPoster(QStringLiteral("BrokenPoster")), junk());
        writeFile(junk() + QStringLiteral("/libgarbage.so"), QByteArray(4096, '\x7f'));
        writeFile(junk() + QStringLiteral("/README"), "not a plug-in");
    }

    static QString testPoster(const QString& name)
    {
        return QStringLiteral(VELMORA_TEST_POSTERS_DIR "/%1/lib%1.so").arg(name);
    }
    static void install(const QString& library, const QString& folder)
    {
        ASSERT_TRUE(QFile::copy(library, folder + u'/' + QFileInfo(library).fileName()))
            << library.toStdString();
    }
    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    static QString variantOf(ZRPostingPlugin* plugin)
    {
        return plugin ? plugin->mutableDictionaryWithCurrentSetup()
                            .value(QStringLiteral("variant"))
                            .toString()
                      : QString();
    }

    QString shipped() const { return folders.filePath(QStringLiteral("shipped")); }
    QString user() const { return folders.filePath(QStringLiteral("user")); }
    QString junk() const { return folders.filePath(QStringLiteral("junk")); }

    QTemporaryDir folders;
};

TEST_F(PostingRegistryTest, ALaterFolderReplacesAPlugInOfTheSamePostName)
{
    ZRPostingRegistry registry(host());
    registry.reloadBundles({shipped(), user()});
    EXPECT_EQ(registry.availablePostingMethods(),
              (QStringList{QStringLiteral("Harvest"), QStringLiteral("Tick")}));
    EXPECT_EQ(variantOf(registry.classForPostingMethodName(QStringLiteral("Tick"))),
              QStringLiteral("user"));
    EXPECT_TRUE(registry.bundleForPostingMethodName(QStringLiteral("Tick")).startsWith(user()));

    registry.reloadBundles({user(), shipped()});
    EXPECT_EQ(variantOf(registry.classForPostingMethodName(QStringLiteral("Tick"))),
              QStringLiteral("shipped"));
    EXPECT_EQ(registry.availablePostingMethods().size(), 2);
}

TEST_F(PostingRegistryTest, SkipsWhatIsNoPostingPlugInAndLogsWhy)
{
    enableLogging();
    ZRPostingRegistry registry(host());
    registry.reloadBundles({junk(), folders.filePath(QStringLiteral("missing"))});
    EXPECT_EQ(registry.availablePostingMethods(), QStringList{QStringLiteral("Broken")});

    const QString log = loggedLines().join(u'\n');
    for (const QString& file : {QStringLiteral("libNamelessPoster.so"),
                                QStringLiteral("libgarbage.so"), QStringLiteral("README")})
        EXPECT_TRUE(log.contains(file)) << file.toStdString() << "\n" << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no ZRPostName")));
}

TEST_F(PostingRegistryTest, ListingReadsTheMetadataAndLoadsALibraryOnlyWhenItsPlugInIsNeeded)
{
    enableLogging();
    ZRPostingRegistry registry(host());
    registry.reloadBundles({shipped(), junk()});
    // Broken's library cannot be loaded (it needs a symbol nobody defines), yet its
    // metadata lists it: listing loads no library.
    EXPECT_EQ(
        registry.availablePostingMethods(),
        (QStringList{QStringLiteral("Broken"), QStringLiteral("Harvest"), QStringLiteral("Tick")}));
    for (const QString& name : registry.availablePostingMethods())
        EXPECT_FALSE(registry.isLoaded(name)) << name.toStdString();
    EXPECT_FALSE(loggedLines().join(u'\n').contains(QStringLiteral("velmora_variable_nobody")));

    ZRPostingPlugin* harvest = registry.classForPostingMethodName(QStringLiteral("Harvest"));
    ASSERT_NE(harvest, nullptr);
    EXPECT_TRUE(registry.isLoaded(QStringLiteral("Harvest")));
    EXPECT_FALSE(registry.isLoaded(QStringLiteral("Tick")));
    EXPECT_EQ(registry.classForPostingMethodName(QStringLiteral("Harvest")), harvest);

    // Needed, it fails to load: it answers as a missing plug-in, and the log says why.
    EXPECT_EQ(registry.classForPostingMethodName(QStringLiteral("Broken")), nullptr);
    EXPECT_FALSE(registry.isLoaded(QStringLiteral("Broken")));
    EXPECT_EQ(registry.classForPostingMethodName(QStringLiteral("Broken")), nullptr);
    const QString log = loggedLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("libBrokenPoster.so"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("velmora_variable_nobody_defines")))
        << log.toStdString();
}

// Starting costs the same with nineteen plug-ins as with one: the folders are read when
// the list is first needed, not when they are given.
TEST_F(PostingRegistryTest, TheFoldersAreReadWhenTheListIsFirstNeeded)
{
    enableLogging();
    ZRPostingRegistry registry(host());
    registry.reloadBundles({shipped(), junk()});
    EXPECT_TRUE(loggedLines().isEmpty()) << loggedLines().join(u'\n').toStdString();
    ASSERT_TRUE(QFile::copy(testPoster(QStringLiteral("UserTickPoster")),
                            shipped() + QStringLiteral("/libZZUserTickPoster.so")));

    // The plug-in that came after the folders were given is listed (and replaces the
    // shipped Tick, being read after it), and the skipped files are logged now.
    EXPECT_EQ(
        registry.availablePostingMethods(),
        (QStringList{QStringLiteral("Broken"), QStringLiteral("Harvest"), QStringLiteral("Tick")}));
    EXPECT_EQ(variantOf(registry.classForPostingMethodName(QStringLiteral("Tick"))),
              QStringLiteral("user"));
    EXPECT_TRUE(loggedLines().join(u'\n').contains(QStringLiteral("libgarbage.so")));
}

TEST_F(PostingRegistryTest, TheDefaultsCatalogueReadsThePlugInsSettingsWithoutTheRegistry)
{
    const QList<ZRPluginMetadata> found = ZRPostingRegistry::pluginsInFolders({shipped()});
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.first().postName, QStringLiteral("Harvest"));
    const ZRDeclaredSetting* domain = found.first().setting(QStringLiteral("HarvestServiceDomain"));
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->kind, QStringLiteral("HostName"));
    EXPECT_EQ(domain->fallback, QStringLiteral("harvestapp.com"));
    EXPECT_TRUE(found.last().settings.isEmpty());
}

TEST_F(PostingRegistryTest, PlugInsReachTheApplicationOnlyThroughTheHost)
{
    enableLogging();
    ZRPostingRegistry registry(host());
    registry.reloadBundles({shipped()});
    ZRPostingPlugin* tick = registry.classForPostingMethodName(QStringLiteral("Tick"));
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->postWithDictionary({{QStringLiteral("succeed"), true}}));
    EXPECT_FALSE(tick->postWithDictionary({}));
    EXPECT_TRUE(loggedLines().last().endsWith(QStringLiteral("ShippedTickPoster: shipped posted")));

    QWidget* view = tick->setupView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(tick->setupView(), view);
}

TEST_F(PostingRegistryTest, EnabledMethodsKeepTheStoredRegisteredNamesElseEveryPlugInFound)
{
    ZRPosting::_reloadBundles({shipped()});
    const QStringList everyFound{QStringLiteral("Harvest"), QStringLiteral("Tick")};

    struct Case
    {
        QVariant stored;
        QStringList offered;
    };
    const Case cases[] = {
        {QVariant(), everyFound},
        {QStringList{QStringLiteral("Harvest"), QStringLiteral("Nope")},
         {QStringLiteral("Harvest")}},
        {QStringList{QStringLiteral("Nope")}, everyFound},
        {QStringList{QStringLiteral("Tick"), QStringLiteral("Harvest")},
         {QStringLiteral("Tick"), QStringLiteral("Harvest")}},
    };
    for (const Case& c : cases) {
        if (c.stored.isValid())
            writeSettings({{QStringLiteral("PostMethods"), c.stored}});
        else
            velmora::SettingsStore::defaults().remove(QStringLiteral("PostMethods"));
        EXPECT_EQ(ZRPosting::enabledPostingMethods(), c.offered)
            << c.stored.toStringList().join(u',').toStdString();
    }
}

TEST_F(PostingRegistryTest, AMissingPlugInAnswersTheContractsDefaultsAndPostsNothing)
{
    ZRPosting::_reloadBundles({shipped()});
    ZRPostingPlugin& missing = ZRPosting::pluginOrDefaults(QStringLiteral("Billings"));
    EXPECT_EQ(missing.setupView(), nullptr);
    missing.clearView();
    missing.loadFromDictionary({{QStringLiteral("type"), QStringLiteral("Billings")}});
    EXPECT_TRUE(missing.mutableDictionaryWithCurrentSetup().isEmpty());
    EXPECT_FALSE(missing.validateDataConsistency());
    EXPECT_FALSE(missing.postWithDictionary({}));

    EXPECT_FALSE(ZRPosting::postWithSetup({{QStringLiteral("type"), QStringLiteral("Billings")}}));
    EXPECT_FALSE(ZRPosting::postWithSetup({}));
    EXPECT_TRUE(ZRPosting::postWithSetup(
        {{QStringLiteral("type"), QStringLiteral("Tick")}, {QStringLiteral("succeed"), true}}));
}

TEST_F(PostingRegistryTest, TheUsersFolderFollowsXDGDataHome)
{
    EXPECT_EQ(ZRPosting::standardPluginFolders(QStringLiteral("/usr/lib/velmora/plugins")),
              (QStringList{QStringLiteral("/usr/lib/velmora/plugins"),
                           home.path() + QStringLiteral("/data/Velmora/PlugIns")}));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ZRPosting::standardPluginFolders(QString()).last(),
              home.path() + QStringLiteral("/.local/share/Velmora/PlugIns"));
}
