#pragma once
// The per-user store holding the setting and the top-5 table. On Windows it is
// the registry under HKEY_CURRENT_USER; elsewhere an INI file in the user's
// configuration folder. Keys are written as registry paths, e.g.
// "Software/Zova_GASPERINDO/Config/Default" (the key's default value).

#include <QSettings>

#include <memory>

class QLockFile;

namespace zova {

// The store's file: $XDG_CONFIG_HOME/GASPERINDO/ZOVA.ini. Empty on Windows.
// The file may be a link (into the player's own dotfiles): it is read and
// written where it leads, and the link stays.
QString UserStorePath();

// What a store is opened for. Changes are kept in a private copy on disk,
// which the commit checks the new file against; a store only read is read
// from memory, with nothing made on disk, and refuses any commit.
enum class StoreUse { Change, Read };

// The store, read at this moment. Null when the store's file is a pipe, a
// socket or a device: reading it could block for good, so such a store is
// neither read nor written. Changes stay in the returned object until
// CommitUserStore; destroying it without a commit writes nothing.
std::unique_ptr<QSettings> OpenUserStore(StoreUse use = StoreUse::Change);

// False when the store's file exists but could not be read: writing would
// replace what nobody has seen, so such a store is not written either.
bool UserStoreReadable(const QSettings &store);

// Writes the store whole: the new file is written beside the old one, checked
// and put in its place only once it is complete on disk, so a failure (a full
// disk, a folder that cannot be written) leaves the old file as it was.
// False, with a French reason, when the store was not written.
bool CommitUserStore(QSettings &store, QString *reason = nullptr);

// A short French explanation of why the store could not be read or written,
// by the first cause found on the way from the file to its disk.
QString DescribeStoreProblem(const QString &path);

// Makes a read, change and write of the store one step for every copy of the
// program: held until the returned lock is destroyed. Null with an empty
// problem when no lock can be made (its folder cannot be written): the caller
// goes on without it, as no other copy can hold one either. Null with a
// problem when the lock is there but cannot be had within a few seconds, or
// is no regular file: the caller then gives up its write and tells why.
std::unique_ptr<QLockFile> LockUserStore(QString *problem);

// How long a write waits for another copy's lock on the store.
inline constexpr int StoreLockWaitMs = 3000;

inline constexpr char ConfigKey[] = "Software/Zova_GASPERINDO/Config";
inline constexpr char ScoresKey[] = "Software/Zova_GASPERINDO/Scores";

} // namespace zova
