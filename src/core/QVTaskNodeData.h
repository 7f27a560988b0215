#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// One project or folder. Every property lives in the setup dictionary: "name", "time"
// (unsigned 64-bit seconds), "post" (the posting setup), "isDisabled", and "children"
// (present, always empty, exactly when the record is a folder).
class QVTaskNodeData
{
public:
    QVTaskNodeData() = default;
    explicit QVTaskNodeData(const QString& name);

    static std::shared_ptr<QVTaskNodeData> nodeDataWithDictionary(const QVariantMap& dictionary);
    static std::shared_ptr<QVTaskNodeData> nodeDataWithName(const QString& name);

    QString name() const;
    void setName(const QString& name); // a null name is ignored

    // The seconds as the timer shows them; callers that need the number read "time".
    QString time() const;
    std::uint64_t seconds() const;
    void setSeconds(std::uint64_t seconds);

    QVariantMap postSetup() const;
    bool hasPostSetup() const;
    void setPostSetup(const QVariantMap& setup); // an empty setup removes "post"

    bool isEnabled() const;
    void setEnabled(bool enabled);

    bool isContainer() const;
    void setContainer(bool container);

    bool isRoot() const { return _isRoot; }
    void setIsRoot(bool isRoot) { _isRoot = isRoot; }

    const QVariantMap& setupDictionary() const { return _setupDictionary; }
    QVariantMap& setupDictionary() { return _setupDictionary; }
    void setSetupDictionary(const QVariantMap& dictionary) { _setupDictionary = dictionary; }

    // Literal, case-sensitive comparison of the names; a missing record sorts first.
    int compare(const QVTaskNodeData* other) const;
    QString description() const;

private:
    QVariantMap _setupDictionary;
    bool _isRoot = false;
};
