#pragma once

#include <QString>
#include <optional>

// Keeps secrets (passwords, tokens) unreadable at rest. protect() gives a text that only this user's
// installation can turn back with unprotect(); the key lives in a file readable by the user alone in
// the application-support folder (on Windows the file itself is sealed to the user by the system).
// A null or empty text is kept as it is. A key file that holds no key is never used or replaced: every call that
// needs the key throws AppException saying so, until keepDamagedKeyAside() (run as a company opens, which tells the
// user) has moved it aside as "secret.key.damaged-<time>". Without a key file nothing reads; protect() makes a new key.
namespace SecretProtection {

// The secret is padded to a whole number of 64-byte blocks before it is sealed: texts up to 63 bytes long are all
// stored at the same length.
QString protect(const QString& plain);
// The plain text; an empty text when the value was protected under another key or was altered.
QString unprotect(const QString& stored);
// True for a value written by an earlier form of protect() (unpadded or keystream): it still reads, and should be
// written anew.
bool isOutdated(const QString& stored);
// When the key file holds no key: moves it aside and returns what that means for the stored owner-view password
// (the next protect() makes a new key); nothing when the file is sound or absent. Throws when the file cannot be
// read or moved.
std::optional<QString> keepDamagedKeyAside();
// A text that stays the same for this installation (the same key file) and reveals nothing of the key.
QString installationIdentifier();

} // namespace SecretProtection
