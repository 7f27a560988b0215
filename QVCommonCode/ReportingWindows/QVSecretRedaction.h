#pragma once

#include <QString>

// Masks what looks like a password, token or key in a text that leaves the computer
// (an exception's reason or further information): the password in a URL's user part,
// values of query, form, JSON and XML fields with such names, and credential headers.
QString QVRedactSecrets(const QString& text);
