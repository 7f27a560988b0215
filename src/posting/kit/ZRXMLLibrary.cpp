#include "ZRXMLLibrary.h"

#include <libxml/parser.h>

#include <mutex>

namespace zrxml {

void initialize()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

std::shared_ptr<xmlDoc> adopt(xmlDocPtr document)
{
    if (!document)
        return {};
    return std::shared_ptr<xmlDoc>(document, [](xmlDocPtr d) { xmlFreeDoc(d); });
}

QString toQString(const xmlChar* text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : QString();
}

QByteArray toXMLText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
            continue;
        }
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            kept += c;
    }
    return kept.toUtf8();
}

} // namespace zrxml
