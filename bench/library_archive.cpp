// Loading and saving a large project library, side by side with libplist alone on the
// same bytes: libplist only parses the property list (or writes its tree back), which is
// the least any loader of the format does, so it is the floor to compare against.
//
//   <build>/bench/bench_library_archive                 (or bench/library_archive.sh,
//                                                         which prints the ratios)
//
// The library: 10,000 projects in 500 folders, each with a name, a time, a disabled
// flag and a posting setup, loaded as earlier versions stored it (libplist's layout)
// and as Velmora writes it now. Also the shapes that once made reading quadratic: one
// array of 80,000 elements, and a class with 40,000 ancestors.
#include "KeyedArchive.h"
#include "PlistConversion.h"
#include "QVTaskArchive.h"
#include "QVTaskNodeData.h"
#include "QVTreeNode.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <memory>

namespace {

constexpr int kFolders = 500;
constexpr int kProjectsPerFolder = 20;

std::unique_ptr<QVTreeNode> largeLibrary()
{
    auto rootData = std::make_shared<QVTaskNodeData>();
    rootData->setIsRoot(true);
    auto root = std::make_unique<QVTreeNode>(rootData);
    for (int f = 0; f < kFolders; ++f) {
        auto folderData = QVTaskNodeData::nodeDataWithName(QStringLiteral("Client %1").arg(f));
        folderData->setContainer(true);
        auto folder = std::make_unique<QVTreeNode>(folderData);
        for (int p = 0; p < kProjectsPerFolder; ++p) {
            const int n = f * kProjectsPerFolder + p;
            auto data = QVTaskNodeData::nodeDataWithName(
                QStringLiteral("Project %1 – design, meetings and follow-up").arg(n));
            data->setSeconds(std::uint64_t(n) * 7919 % 900000);
            data->setEnabled(n % 17 != 0);
            data->setPostSetup({{QStringLiteral("service"), QStringLiteral("Harvest")},
                                {QStringLiteral("account"), QStringLiteral("studio%1").arg(f)},
                                {QStringLiteral("projectID"), qulonglong(100000 + n)},
                                {QStringLiteral("taskID"), qulonglong(200000 + n % 50)}});
            folder->appendChild(std::make_unique<QVTreeNode>(data));
        }
        root->appendChild(std::move(folder));
    }
    return root;
}

// The library as Velmora writes it.
const QByteArray& largeLibraryBytes()
{
    static const QByteArray bytes = QVTaskArchive::dataFromRootNode(*largeLibrary());
    return bytes;
}

// The same library as libplist lays it out (as earlier versions of Velmora stored it):
// libplist reads Velmora's bytes and writes its own.
const QByteArray& libplistLayoutBytes()
{
    static const QByteArray bytes = [] {
        const QByteArray& ours = largeLibraryBytes();
        plist_t root = nullptr;
        plist_from_bin(ours.constData(), uint32_t(ours.size()), &root);
        char* theirs = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &theirs, &length);
        plist_free(root);
        QByteArray copy(theirs, qsizetype(length));
        plist_to_bin_free(theirs);
        return copy;
    }();
    return bytes;
}

void loadWithVelmora(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        QString error;
        std::unique_ptr<QVTreeNode> root = QVTaskArchive::rootNodeFromData(bytes, &error);
        if (!root)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(root);
    }
    state.counters["bytes"] = double(bytes.size());
}

void parseWithLibplist(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.counters["bytes"] = double(bytes.size());
}

// libplist writing the tree it read from bytes.
void writeWithLibplist(benchmark::State& state, const QByteArray& bytes)
{
    plist_t root = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
    for (auto _ : state) {
        char* written = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &written, &length);
        benchmark::DoNotOptimize(written);
        plist_to_bin_free(written);
    }
    plist_free(root);
    state.counters["bytes"] = double(bytes.size());
}

// A keyed archive whose root is one array of many strings.
QByteArray wideArchive(int elements)
{
    velmora::KeyedArchiveWriter writer;
    QVariantList strings;
    for (int i = 0; i < elements; ++i)
        strings.append(QStringLiteral("element %1").arg(i));
    return writer.toBinary(writer.addValue(strings));
}

// A keyed archive whose one dictionary's class names many ancestors.
QByteArray longClassChainArchive(int ancestors)
{
    QStringList chain{QStringLiteral("Deep")};
    for (int i = 0; i < ancestors; ++i)
        chain.append(QStringLiteral("Ancestor%1").arg(i));
    chain.append(QStringLiteral("NSDictionary"));
    const auto uid = [](quint64 n) { return QVariant::fromValue(velmora::PlistUid{n}); };
    const QVariantList objects{QStringLiteral("$null"),
                               QVariantMap{{"NS.keys", QVariantList{}},
                                           {"NS.objects", QVariantList{}},
                                           {"$class", uid(2)}},
                               QVariantMap{{"$classname", chain.first()}, {"$classes", chain}}};
    return velmora::PlistConversion::toBinary(QVariantMap{{"$archiver", "NSKeyedArchiver"},
                                                          {"$version", 100000},
                                                          {"$top", QVariantMap{{"root", uid(1)}}},
                                                          {"$objects", objects}});
}

void reportSize(benchmark::State& state, const QByteArray& bytes)
{
    state.counters["bytes"] = double(bytes.size());
}

// Loading the library stored by earlier versions, and the one Velmora writes now.
void LoadLibrary_Velmora(benchmark::State& state)
{
    loadWithVelmora(state, libplistLayoutBytes());
}
void LoadLibrary_LibplistParseOnly(benchmark::State& state)
{
    parseWithLibplist(state, libplistLayoutBytes());
}
void LoadOwnLibrary_Velmora(benchmark::State& state)
{
    loadWithVelmora(state, largeLibraryBytes());
}
void LoadOwnLibrary_LibplistParseOnly(benchmark::State& state)
{
    parseWithLibplist(state, largeLibraryBytes());
}

void SaveLibrary_Velmora(benchmark::State& state)
{
    const std::unique_ptr<QVTreeNode> library = largeLibrary();
    QByteArray bytes;
    for (auto _ : state) {
        bytes = QVTaskArchive::dataFromRootNode(*library);
        benchmark::DoNotOptimize(bytes);
    }
    reportSize(state, bytes);
}
void SaveLibrary_LibplistWriteOnly(benchmark::State& state)
{
    writeWithLibplist(state, libplistLayoutBytes());
}

void ReadWideArray_Velmora(benchmark::State& state)
{
    const QByteArray bytes = wideArchive(80000);
    for (auto _ : state) {
        const std::optional<velmora::KeyedArchiveReader> reader =
            velmora::KeyedArchiveReader::fromBinary(bytes);
        QVariant value = reader ? reader->value(*reader->root()) : QVariant();
        if (value.toList().size() != 80000)
            state.SkipWithError("the array did not come back whole");
        benchmark::DoNotOptimize(value);
    }
    reportSize(state, bytes);
}

void ReadWideArray_LibplistParseOnly(benchmark::State& state)
{
    parseWithLibplist(state, wideArchive(80000));
}

void ReadLongClassChain_Velmora(benchmark::State& state)
{
    const QByteArray bytes = longClassChainArchive(40000);
    for (auto _ : state) {
        const std::optional<velmora::KeyedArchiveReader> reader =
            velmora::KeyedArchiveReader::fromBinary(bytes);
        QVariant value = reader ? reader->value(*reader->root()) : QVariant();
        if (value.typeId() != QMetaType::QVariantMap)
            state.SkipWithError("the dictionary did not come back");
        benchmark::DoNotOptimize(value);
    }
    reportSize(state, bytes);
}

void ReadLongClassChain_LibplistParseOnly(benchmark::State& state)
{
    parseWithLibplist(state, longClassChainArchive(40000));
}

} // namespace

BENCHMARK(LoadLibrary_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLibrary_LibplistParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOwnLibrary_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOwnLibrary_LibplistParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLibrary_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLibrary_LibplistWriteOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWideArray_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWideArray_LibplistParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLongClassChain_Velmora)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLongClassChain_LibplistParseOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
