#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A strict RFC 4180 reader for the tests: records end in CRLF, fields are separated by
// commas, a field with a comma, quote or line break is quoted and its quotes doubled.
// Anything else (a bare CR or LF outside quotes, a quote inside an unquoted field, text
// after a closing quote, invalid UTF-8) is an error: nothing is answered.
inline std::optional<QList<QStringList>> readStrictCsv(const QByteArray& bytes)
{
    if (!QString::fromUtf8(bytes).toUtf8().startsWith(bytes)) // invalid UTF-8 does not survive
        return std::nullopt;
    QList<QStringList> records;
    QStringList record;
    QByteArray field;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        field.clear();
        if (bytes.at(i) == '"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // unterminated quote
                if (bytes.at(i) == '"') {
                    if (i + 1 < n && bytes.at(i + 1) == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += bytes.at(i++);
            }
        } else {
            while (i < n && bytes.at(i) != ',' && bytes.at(i) != '\r') {
                if (bytes.at(i) == '"' || bytes.at(i) == '\n')
                    return std::nullopt;
                field += bytes.at(i++);
            }
        }
        record.append(QString::fromUtf8(field));
        if (i < n && bytes.at(i) == ',') {
            ++i;
            if (i == n)
                return std::nullopt; // a record cut short
            continue;
        }
        if (i + 1 < n + 1 && i < n && bytes.at(i) == '\r') {
            if (i + 1 >= n || bytes.at(i + 1) != '\n')
                return std::nullopt;
            i += 2;
            records.append(record);
            record.clear();
            continue;
        }
        if (i < n)
            return std::nullopt; // text after a closing quote
        records.append(record);  // the last record without a line end
        record.clear();
    }
    for (const QStringList& r : records) {
        if (r.size() != records.first().size())
            return std::nullopt; // every record has as many fields as the header
    }
    return records;
}
