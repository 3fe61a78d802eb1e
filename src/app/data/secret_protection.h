#pragma once

#include <QString>

// Keeps secrets (passwords, tokens) unreadable at rest. protect() gives a text that only this user's
// installation can turn back with unprotect(); the key lives in a file readable by the user alone in
// the application-support folder (on Windows the file itself is sealed to the user by the system).
// A null or empty text is kept as it is. A key file that holds no key is moved aside as "secret.key.damaged-<time>"
// and the call that found it throws AppException saying so; the next call makes a new key.
namespace SecretProtection {

// The secret is padded to a whole number of 64-byte blocks before it is sealed: texts up to 63 bytes long are all
// stored at the same length.
QString protect(const QString& plain);
// The plain text; an empty text when the value was protected under another key or was altered.
QString unprotect(const QString& stored);
// True for a value written by an earlier form of protect() (unpadded or keystream): it still reads, and should be
// written anew.
bool isOutdated(const QString& stored);
// A text that stays the same for this installation (the same key file) and reveals nothing of the key.
QString installationIdentifier();

} // namespace SecretProtection
