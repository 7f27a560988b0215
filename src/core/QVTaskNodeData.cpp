/*
 * Reads and writes the properties of one project or folder straight from its setup dictionary, so
 * an entry that is missing takes its default on reading and keys unknown to this code are kept.
 * Only the root flag lives outside the dictionary and has to be set separately.
 */
#include "QVTaskNodeData.h"

#include "ZRTimeTransformer.h"

namespace {
// These keys are part of the stored data; renaming one would hide the values saved under the old
// name.
const QString kName = QStringLiteral("name");
const QString kTime = QStringLiteral("time");
const QString kPost = QStringLiteral("post");
const QString kIsDisabled = QStringLiteral("isDisabled");
const QString kChildren = QStringLiteral("children");
} // namespace

QVTaskNodeData::QVTaskNodeData(const QString& name)
{
    setName(name);
}

std::shared_ptr<QVTaskNodeData>
QVTaskNodeData::nodeDataWithDictionary(const QVariantMap& dictionary)
{
    auto record = std::make_shared<QVTaskNodeData>();
    // The dictionary is taken over unchecked, and the record is not a root until setIsRoot says
    // so.
    record->_setupDictionary = dictionary;
    return record;
}

std::shared_ptr<QVTaskNodeData> QVTaskNodeData::nodeDataWithName(const QString& name)
{
    return std::make_shared<QVTaskNodeData>(name);
}

QString QVTaskNodeData::name() const
{
    return _setupDictionary.value(kName).toString();
}

void QVTaskNodeData::setName(const QString& name)
{
    // An empty but non-null name is stored; only a null one leaves the old name in place.
    if (!name.isNull())
        _setupDictionary.insert(kName, name);
}

QString QVTaskNodeData::time() const
{
    return ZRTimeTransformer::transformedValue(_setupDictionary.value(kTime));
}

std::uint64_t QVTaskNodeData::seconds() const
{
    // A missing or unreadable time counts as 0 seconds.
    return _setupDictionary.value(kTime).toULongLong();
}

void QVTaskNodeData::setSeconds(std::uint64_t seconds)
{
    _setupDictionary.insert(kTime, QVariant::fromValue<qulonglong>(seconds));
}

QVariantMap QVTaskNodeData::postSetup() const
{
    return _setupDictionary.value(kPost).toMap();
}

bool QVTaskNodeData::hasPostSetup() const
{
    // Tests for the key, not its contents: an empty setup that came in with a dictionary still
    // counts, while setPostSetup removes the key instead of storing one.
    return _setupDictionary.contains(kPost);
}

void QVTaskNodeData::setPostSetup(const QVariantMap& setup)
{
    if (setup.isEmpty())
        _setupDictionary.remove(kPost);
    else
        _setupDictionary.insert(kPost, setup);
}

bool QVTaskNodeData::isEnabled() const
{
    // The stored flag is the negative, so a record without it is enabled.
    return !_setupDictionary.value(kIsDisabled).toBool();
}

void QVTaskNodeData::setEnabled(bool enabled)
{
    _setupDictionary.insert(kIsDisabled, !enabled);
}

bool QVTaskNodeData::isContainer() const
{
    // The presence of the key alone makes a folder. The real children belong to the tree node, not
    // to this list.
    return _isRoot || _setupDictionary.contains(kChildren);
}

void QVTaskNodeData::setContainer(bool container)
{
    if (container)
        _setupDictionary.insert(kChildren, QVariantList());
    else
        _setupDictionary.remove(kChildren);
}

int QVTaskNodeData::compare(const QVTaskNodeData* other) const
{
    if (!other)
        return -1;
    return name().compare(other->name(), Qt::CaseSensitive);
}

QString QVTaskNodeData::description() const
{
    return QStringLiteral("QVTaskNodeData(%1) - '%2' enabled: %3, container: %4")
        .arg(quintptr(this), 0, 16)
        .arg(name())
        .arg(isEnabled() ? 1 : 0)
        .arg(isContainer() ? 1 : 0);
}
