/*
 * Turns the exception being handled into plain data that can be queued to another thread, shown or
 * sent. fromCurrentException() rethrows it to learn its kind, picks the best stack available and
 * masks secrets in the reason and the further information. Symbol names are left empty until
 * symbolicate() is called, which has to happen in the process that recorded the addresses.
 * reportText() then writes the fields through QVDescriptionOfUserInfo(), which calls itself for
 * nested dictionaries by way of descriptionOfValue().
 */
#include "QVExceptionInfo.h"

#include "QVException.h"
#include "QVSecretRedaction.h"
#include "QVSymbolicator.h"
#include "QVThrowSiteRecorder.h"

#include <QRegularExpression>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <typeinfo>

namespace {

// Gives "std::runtime_error" for that type's mangled name, or the mangled name itself if
// demangling fails. The demangler allocates its result with malloc, hence the free(); freeing null
// is harmless.
QString demangledTypeName(const std::type_info* type)
{
    if (!type)
        return QStringLiteral("unknown exception");
    int status = -1;
    char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && readable ? readable : type->name());
    std::free(readable);
    return name;
}

// Drops the innermost frames: with 12 found and framesToDrop 1, the last 11 are returned. Empty if
// nothing would be left.
std::vector<void*> callersOf(int framesToDrop)
{
    void* frames[QVException::MaximumDepth + 8];
    const int depth = ::backtrace(frames, QVException::MaximumDepth + 8);
    if (depth <= framesToDrop)
        return {};
    return std::vector<void*>(frames + framesToDrop, frames + depth);
}

QString descriptionOfValue(const QVariant& value)
{
    QString text;
    if (value.typeId() == QMetaType::QVariantMap)
        text = QVDescriptionOfUserInfo(value.toMap());
    else if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList)
        text =
            QLatin1Char('(') + value.toStringList().join(QStringLiteral(", ")) + QLatin1Char(')');
    else
        text = value.toString();
    // The pattern needs at least one character, so an empty text is quoted as well: 12:30 stays
    // bare, while a text with a space gets quotes.
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9_.$/:-]+$"));
    if (text.startsWith(QLatin1Char('{')) || text.startsWith(QLatin1Char('(')) ||
        bare.match(text).hasMatch())
        return text;
    QString quoted = text;
    // Backslashes are doubled first; in the other order the ones added before the quotes would be
    // doubled too.
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString QVDescriptionOfUserInfo(const QVariantMap& userInfo)
{
    if (userInfo.isEmpty())
        return QStringLiteral("(null)");
    QString text = QStringLiteral("{\n");
    for (auto it = userInfo.begin(); it != userInfo.end(); ++it) {
        QString value = descriptionOfValue(it.value());
        // Indents a nested description by one more level: an inner line "    a = 1;" ends up eight
        // spaces in, and the inner closing brace four.
        value.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
        text += QStringLiteral("    ") + it.key() + QStringLiteral(" = ") + value +
                QStringLiteral(";\n");
    }
    return text + QLatin1Char('}');
}

QVExceptionInfo QVExceptionInfo::fromCurrentException()
{
    QVExceptionInfo info;
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return info;
    // Taken before the rethrow, for values that are not exception objects: after throw 42 the name
    // is "int", the reason is empty and object stays null.
    const std::type_info* type = abi::__cxa_current_exception_type();
    const void* object = nullptr;
    std::vector<void*> ownFrames;
    try {
        std::rethrow_exception(current);
    } catch (const QVException& exception) {
        info.name = exception.name();
        info.reason = exception.reason();
        info.userInfo = exception.userInfo();
        // Casting to void gives the address of the complete object, whichever base class the
        // reference was caught as.
        object = dynamic_cast<const void*>(&exception);
        ownFrames.assign(exception.callStackReturnAddresses(),
                         exception.callStackReturnAddresses() + exception.callStackDepth());
    } catch (const std::exception& exception) {
        info.name = demangledTypeName(&typeid(exception));
        info.reason = QString::fromUtf8(exception.what());
        object = dynamic_cast<const void*>(&exception);
    } catch (...) {
        info.name = demangledTypeName(type);
    }

    info.callStackReturnAddresses = QVThrowSiteRecorder::framesFor(object, type);
    if (info.callStackReturnAddresses.empty())
        info.callStackReturnAddresses = std::move(ownFrames);
    if (info.callStackReturnAddresses.empty())
        info.callStackReturnAddresses = callersOf(1);

    info.reason = QVRedactSecrets(info.reason);
    // Masked as texts; a dictionary or list as its description, which the report's
    // "Further info" takes as it is (any other text is quoted there, once).
    for (auto it = info.userInfo.begin(); it != info.userInfo.end(); ++it) {
        const int type = it.value().typeId();
        const bool nested = type == QMetaType::QVariantMap || type == QMetaType::QVariantList ||
                            type == QMetaType::QStringList;
        it.value() =
            QVRedactSecrets(nested ? descriptionOfValue(it.value()) : it.value().toString());
    }
    return info;
}

bool QVExceptionInfo::isIgnored() const
{
    return name == QLatin1String("RSSDownloadFailed") || name == QLatin1String("RSSParseFailed") ||
           name == QLatin1String("NSAccessibilityException");
}

void QVExceptionInfo::symbolicate()
{
    callStackSymbols =
        QVSymbolicator::forCurrentProcess().symbolsForAddresses(callStackReturnAddresses);
}

QString QVExceptionInfo::reportText() const
{
    // The three-argument arg() fills all places in one pass, so a "%2" inside the reason is left
    // as it is.
    return QStringLiteral("Name: %1\nReason: %2\nFurther info: %3")
        .arg(name, reason, QVDescriptionOfUserInfo(userInfo));
}
