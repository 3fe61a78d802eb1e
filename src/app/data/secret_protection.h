#pragma once

#include <QString>

// Keeps secrets (passwords, tokens) unreadable at rest. protect() gives a text that only this user's
// installation can turn back with unprotect(); the key lives in a file readable by the user alone in
// the application-support folder. A null or empty text is kept as it is.
namespace SecretProtection {

QString protect(const QString& plain);
// The plain text; an empty text when the value was protected under another key or was altered.
QString unprotect(const QString& stored);

} // namespace SecretProtection
