/*
 * Checks the project tree from three sides: how the library searches it and inserts into it, how a
 * record keeps its flags, and how the archive carries the tree to bytes and back. The fixture
 * builds one small tree with duplicate names, nested folders and a disabled folder, and the
 * queries and the round trip are judged against it. Nodes are owned by their parent, so the raw
 * pointers used throughout hold only while the tree lives. The last tests read a prepared archive
 * and check which library counts as the shared one.
 */
#include "VelmoraTestEnvironment.h"

#include "PlistConversion.h"
#include "QVTaskArchive.h"
#include "QVTaskLibrary.h"
#include "QVTaskNodeData.h"
#include "QVTaskOutline.h"
#include "QVTreeNode.h"
#include "SettingsStore.h"
#include "ZRDefaultsKeys.h"
#include "ZRVelmoraPreferencesLoader.h"

#include <QFile>

namespace {

// The parent takes ownership; the pointer returned is only a view of the node and goes stale when
// the node is removed or the tree ends.
QVTreeNode* addProject(QVTreeNode* parent, const QString& name, std::uint64_t seconds = 0)
{
    auto record = QVTaskNodeData::nodeDataWithName(name);
    record->setSeconds(seconds);
    return parent->appendChild(std::make_unique<QVTreeNode>(record));
}

// A folder is the same kind of record as a project, with the container flag set.
QVTreeNode* addFolder(QVTreeNode* parent, const QString& name)
{
    auto record = QVTaskNodeData::nodeDataWithName(name);
    record->setContainer(true);
    return parent->appendChild(std::make_unique<QVTreeNode>(record));
}

// Stands in for the project outline, which needs the preferences window: it only keeps
// a selection and remembers what the library asked of it.
class SelectionOutlineDouble : public QVTaskOutline
{
public:
    // The order counts: with several nodes selected, the library goes by the last one.
    QList<QVTreeNode*> selectedNodes() const override { return selection; }
    void deselectAll() override { selection.clear(); }
    void reloadData() override { ++reloads; }
    void expandNode(QVTreeNode*) override {}
    // The new node becomes the only selection, so an insertion that follows would go by it unless
    // the test sets another selection.
    bool selectAndEdit(QVTreeNode* node) override
    {
        selection = {node};
        edited = node;
        return true;
    }

    // Borrowed pointers into the library's tree, as is the edited node.
    QList<QVTreeNode*> selection;
    QVTreeNode* edited = nullptr;
    int reloads = 0;
};

// Root: Alpha, Work/{Beta, Inner/{Gamma}, beta}, Off (disabled folder)/{Delta}, Alpha
class TaskLibraryTest : public VelmoraTestEnvironment
{
protected:
    // The tests rely on this order and on these positions: Off is the root's child 2, and the two
    // Alphas differ only in their time, which tells them apart.
    void SetUp() override
    {
        VelmoraTestEnvironment::SetUp();
        QVTreeNode* root = library.rootNode();
        addProject(root, "Alpha", 10);
        work = addFolder(root, "Work");
        beta = addProject(work, "Beta", 20);
        QVTreeNode* inner = addFolder(work, "Inner");
        addProject(inner, "Gamma");
        addProject(work, "beta");
        QVTreeNode* off = addFolder(root, "Off");
        off->representedObject()->setEnabled(false);
        addProject(off, "Delta");
        addProject(root, "Alpha", 99);
    }

    // A library of the fixture's own, not the shared one. The two pointers below lead into its
    // tree.
    QVTaskLibrary library;
    QVTreeNode* work = nullptr;
    QVTreeNode* beta = nullptr;
};

TEST_F(TaskLibraryTest, QueriesWalkDepthFirstAndMatchNamesExactly)
{
    // A folder's contents come at the place of the folder, before its next sibling: Gamma precedes
    // the lower-case beta because Inner stands between the two. Folder names do not appear.
    EXPECT_EQ(library.namesOfTasks(),
              (QStringList{"Alpha", "Beta", "Gamma", "beta", "Delta", "Alpha"}));
    EXPECT_EQ(library.nodeDataForTaskName("Alpha")->seconds(), 10u); // first met wins
    EXPECT_EQ(library.nodeDataForTaskName("Beta")->seconds(), 20u);
    EXPECT_NE(library.nodeDataForTaskName("beta"), library.nodeDataForTaskName("Beta"));
    EXPECT_TRUE(library.containsNodeWithName("Delta")); // inside a disabled folder
    EXPECT_FALSE(library.containsNodeWithName("Work")); // folders are never matched
    EXPECT_FALSE(library.containsNodeWithName("alpha"));
    EXPECT_EQ(library.nodeDataForTaskName("Nobody"), nullptr);
    // Beta, Gamma and beta: the search goes down into Inner but does not count Inner itself.
    EXPECT_EQ(QVTaskLibrary::tasksInNode(work).size(), 3);
    // A node that is a project yields itself.
    EXPECT_EQ(QVTaskLibrary::tasksInNode(beta).size(), 1);
}

TEST_F(TaskLibraryTest, AnEmptyLibraryHasNoTasks)
{
    QVTaskLibrary empty;
    // Even an empty library has a root node, and it must not turn up as a project.
    EXPECT_TRUE(empty.tasks().isEmpty());
    EXPECT_TRUE(empty.namesOfTasks().isEmpty());
    EXPECT_EQ(empty.nodeDataForTaskName(""), nullptr);
}

TEST_F(TaskLibraryTest, InsertionFollowsTheSelection)
{
    SelectionOutlineDouble outline;
    // The library keeps a pointer to this local object, so it has to be cleared at the end of the
    // test: the library is a fixture member and lives longer.
    library.setOutline(&outline);

    // Nothing selected: first child of the root.
    QVTreeNode* first = library.addItemWithDictionary({{"name", "New1"}});
    EXPECT_EQ(first->parentNode(), library.rootNode());
    EXPECT_EQ(library.rootNode()->indexOfChild(first), 0);
    EXPECT_EQ(outline.edited, first);

    // A project inside a folder selected: right after it, in that folder.
    outline.selection = {beta};
    QVTreeNode* second = library.addItemWithDictionary({{"name", "New2"}});
    EXPECT_EQ(second->parentNode(), work);
    // Beta is at 0 in Work, so New2 goes to 1 and pushes Inner to 2.
    EXPECT_EQ(work->indexOfChild(second), work->indexOfChild(beta) + 1);

    // A folder selected (the last of several): its first child.
    outline.selection = {beta, work};
    QVTreeNode* third = library.addItemWithDictionary({{"name", "New3"}});
    EXPECT_EQ(third->parentNode(), work);
    EXPECT_EQ(work->indexOfChild(third), 0);
    library.setOutline(nullptr);
}

TEST(TaskNodeData, DefaultsAndFlags)
{
    QVTaskNodeData record("Plain");
    EXPECT_TRUE(record.isEnabled());
    EXPECT_EQ(record.time(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(record.isContainer());
    // An empty name is ignored and the old one stays.
    record.setName(QString());
    EXPECT_EQ(record.name(), QStringLiteral("Plain"));
    record.setEnabled(false);
    // Stored inverted, under a key that says disabled, while the record is asked whether it is
    // enabled.
    EXPECT_EQ(record.setupDictionary().value("isDisabled"), QVariant(true));
    record.setContainer(true);
    EXPECT_TRUE(record.isContainer());
    // The container flag is kept as the presence of a "children" list, even an empty one. Clearing
    // the flag has to remove the key, or the record would still read as a folder.
    EXPECT_EQ(record.setupDictionary().value("children"), QVariant(QVariantList()));
    record.setContainer(false);
    EXPECT_FALSE(record.setupDictionary().contains("children"));

    QVTaskNodeData a("a"), b("b");
    EXPECT_LT(a.compare(&b), 0);
    // A record sorts before a null one, so comparing with null is allowed.
    EXPECT_LT(a.compare(nullptr), 0);
}

TEST_F(TaskLibraryTest, ArchiveRoundTripKeepsTreeTypesAndFlags)
{
    QVTaskNodeData* gamma = library.nodeDataForTaskName("Gamma");
    // This is 4294967301, which would come back as 5 if the time were cut to 32 bits anywhere on
    // the way.
    gamma->setSeconds((1ULL << 32) + 5);
    gamma->setName(QStringLiteral("Gämma – 日本"));
    // A nested dictionary with a text that looks like a number and a fraction, since value types
    // can get lost in encoding as easily as values.
    gamma->setPostSetup({{"type", "Harvest"}, {"projectID", "42"}, {"hours", 1.5}});

    const QByteArray data = QVTaskArchive::dataFromRootNode(*library.rootNode());
    QString error;
    std::unique_ptr<QVTreeNode> root = QVTaskArchive::rootNodeFromData(data, &error);
    ASSERT_TRUE(root) << error.toStdString();

    QVTaskLibrary copy;
    copy.setRootNode(std::move(root));
    EXPECT_EQ(copy.namesOfTasks(), library.namesOfTasks());
    const QVTaskNodeData* decoded = copy.nodeDataForTaskName(QStringLiteral("Gämma – 日本"));
    ASSERT_TRUE(decoded);
    // The type is checked besides the value, because a number read back in another type could
    // still compare equal here.
    EXPECT_EQ(decoded->setupDictionary().value("time").typeId(), QMetaType::ULongLong);
    EXPECT_EQ(decoded->seconds(), (1ULL << 32) + 5);
    EXPECT_EQ(decoded->postSetup().value("type"), QVariant("Harvest"));
    EXPECT_DOUBLE_EQ(decoded->postSetup().value("hours").toDouble(), 1.5);

    // Child 2 is Off, after Alpha and Work.
    const QVTreeNode* off = copy.rootNode()->childAt(2);
    EXPECT_TRUE(off->representedObject()->isContainer());
    EXPECT_FALSE(off->representedObject()->isEnabled());
    EXPECT_EQ(off->representedObject()->setupDictionary().value("isDisabled").typeId(),
              QMetaType::Bool);
    // The parent links have to be set again while decoding, or walking up from a node would fail.
    EXPECT_EQ(off->childAt(0)->parentNode(), off);
    EXPECT_TRUE(copy.rootNode()->representedObject()->isRoot());
}

// Each refusal must come as a null root together with a reason, for empty input as well. The last
// case starts with the header of a binary property list and breaks off after 11 bytes, so
// recognising the header is not enough.
TEST(TaskArchive, CorruptDataIsRefusedWithAReason)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not a property list"),
        QByteArray("bplist00\x01\x02\x03", 11),
    };
    for (const QByteArray& data : cases) {
        QString error;
        EXPECT_EQ(QVTaskArchive::rootNodeFromData(data, &error), nullptr);
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace

namespace {

// An archive typed by hand in the system archiver's layout, not written by our encoder.
TEST(TaskArchive, ReadsAnArchiveWrittenByTheSystemArchiver)
{
    // The path is joined from two literals while compiling, so the macro has to expand to a string
    // literal.
    QFile file(QStringLiteral(VELMORA_CORE_FIXTURES "/library-with-folder.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<QVariant> tree = velmora::PlistConversion::variantFromBytes(file.readAll());
    ASSERT_TRUE(tree);
    // The fixture is XML to keep it readable; it is turned into the binary form before the decoder
    // gets it.
    const QByteArray binary = velmora::PlistConversion::toBinary(*tree);

    QString error;
    std::unique_ptr<QVTreeNode> root = QVTaskArchive::rootNodeFromData(binary, &error);
    ASSERT_TRUE(root) << error.toStdString();
    QVTaskLibrary library;
    library.setRootNode(std::move(root));

    ASSERT_EQ(library.rootNode()->childCount(), 2);
    const QVTaskNodeData* first = library.rootNode()->childAt(0)->representedObject();
    EXPECT_EQ(first->name(), QStringLiteral("Kundengespräch – Café Zürich"));
    // Too large for 32 bits, so the decoder has to keep the full width.
    EXPECT_EQ(first->seconds(), 5000000000ULL);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(first->hasPostSetup());

    const QVTreeNode* folder = library.rootNode()->childAt(1);
    EXPECT_TRUE(folder->representedObject()->isContainer());
    EXPECT_EQ(folder->representedObject()->name(), QStringLiteral("Projekte"));
    ASSERT_EQ(folder->childCount(), 1);
    EXPECT_EQ(folder->childAt(0)->representedObject()->name(), QStringLiteral("Design"));
    EXPECT_EQ(folder->childAt(0)->parentNode(), folder);
    EXPECT_EQ(library.namesOfTasks(), (QStringList{"Kundengespräch – Café Zürich", "Design"}));

    // What we write from it reads back the same.
    std::unique_ptr<QVTreeNode> again = QVTaskArchive::rootNodeFromData(
        QVTaskArchive::dataFromRootNode(*library.rootNode()), &error);
    ASSERT_TRUE(again) << error.toStdString();
    QVTaskLibrary copy;
    copy.setRootNode(std::move(again));
    EXPECT_EQ(copy.namesOfTasks(), library.namesOfTasks());
    // Comparing the whole dictionaries also catches fields not checked one by one above. The
    // pointer to the first record is still good because the source library is alive.
    EXPECT_EQ(copy.rootNode()->childAt(0)->representedObject()->setupDictionary(),
              first->setupDictionary());
}

// The shared library is the one the preferences loader owns. Another library (a copy to
// compare with, a test's own) neither takes its place nor, when it ends, takes it along.
using SharedLibraryTest = VelmoraTestEnvironment;

TEST_F(SharedLibraryTest, AnotherLibraryNeitherReplacesNorTakesTheSharedOneAlong)
{
    {
        // Constructing a library does not register it as the shared one, and asking for an
        // existing one does not create one.
        const QVTaskLibrary early; // before the settings store started
        EXPECT_EQ(QVTaskLibrary::existingLibrary(), nullptr);
    }
    // From this call on there is a shared library, owned by the loader.
    QVTaskLibrary& shared = ZRVelmoraPreferencesLoader::sharedPreferences().library();
    addProject(shared.rootNode(), "Kept");
    {
        QVTaskLibrary temporary;
        addProject(temporary.rootNode(), "Temporary");
        EXPECT_EQ(&QVTaskLibrary::sharedLibrary(), &shared);
    }
    // Checked again after the temporary library has ended, since its destructor could have cleared
    // the shared pointer.
    EXPECT_EQ(QVTaskLibrary::existingLibrary(), &shared);
    EXPECT_EQ(&QVTaskLibrary::sharedLibrary(), &shared);
    EXPECT_EQ(QVTaskLibrary::sharedLibrary().namesOfTasks(), QStringList{"Kept"});
}

} // namespace
