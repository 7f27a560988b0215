#pragma once

#include <QString>
#include <QStringList>

// Element paths that match by local name. Real Basecamp answers may declare a default
// XML namespace, in which a plain path ("projects/project/id") finds nothing; the same
// path written with local names finds the elements in both forms.
// To be replaced by the shared local-name path matching once the plug-in kit has one.
class ZRLocalNamePath
{
public:
    // "projects/project/id" -> "*[local-name()='projects']/*[local-name()='project']/..."
    static QString xpath(const QString& path);
    // The local names of a path's steps.
    static QStringList steps(const QString& path) { return path.split(u'/'); }
    // "ns:title" -> "title".
    static QString localName(const QString& qualifiedName);
};
