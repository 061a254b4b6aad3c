/*
 * Wraps framework file operations with the program's own error handling. ExchangeWith tries an
 * atomic platform exchange and, when allowed, falls back to BludgeoningExchangeWith. That function
 * swaps the two files by moves through a free temporary name and undoes finished moves when one
 * fails. MoveFileSafelyTo cleans the target name and steps past taken names before moving; the
 * other functions split names, find items or delete trees.
 */
#include "core/OVFolderItemExtensions.h"

#include "core/FolderItemExtras.h"
#include "core/OVException.h"
#include "core/OVFolders.h"
#include "core/OVLog.h"
#include "platform/FileExchange.h"
#include "platform/Trash.h"

#include <QRandomGenerator>
#include <cstring>

using platform::FolderItem;

namespace OVFolderItemExtensions {

namespace {

// The prefix of every message ExchangeWith raises itself.
const QString kExchange = QStringLiteral("OVFolderItemExtensions.ExchangeWith: ");

// A name beside the file that nothing holds, for the middle step of a swap.
FolderItem freeSwapItem(const FolderItem& file)
{
    // A file with no parent serves as its own folder.
    const FolderItem folder = file.parent().value_or(file);
    for (;;) {
        // Example: file "notes" and a random value 0x1a2b give ".notes.swap-00001a2b"; when that
        // name is taken, a new value is drawn.
        const FolderItem candidate =
            folder.child(QStringLiteral(".%1.swap-%2")
                             .arg(file.name(), QString::number(QRandomGenerator::global()->generate(), 16)
                                                   .rightJustified(8, QLatin1Char('0'))));
        if (!candidate.exists())
            return candidate;
    }
}

[[noreturn]] void raiseMoveFailure(const FolderItem& item, const FolderItem& to)
{
    // The reason text comes from the moved item's last error code.
    throw OVException(
        QStringLiteral("OVFolderItemExtensions.BludgeoningExchangeWith: cannot move %1 to %2: %3")
            .arg(item.path(), to.path(), QString::fromLocal8Bit(std::strerror(item.lastErrorCode()))));
}

QString withoutPathSeparators(QString name)
{
    return name.replace(QLatin1Char(':'), QLatin1Char('-'))
        .replace(QLatin1Char('/'), QLatin1Char('-'))
        .replace(QLatin1Char('\\'), QLatin1Char('-'));
}

QString firstFreeName(const FolderItem& destination, const QString& name)
{
    QString candidate = name;
    // Tries the name itself, then copyName with 1, 2, and so on, until the destination holds no
    // item of that name.
    for (int copy = 1; destination.child(candidate).exists(); ++copy)
        candidate = FolderItem::copyName(name, copy);
    return candidate;
}

} // namespace

void ExchangeWith(const FolderItem& file, const FolderItem& other, bool bludgeon)
{
    try {
        // Checked first, so a missing file never reaches the platform exchange.
        if (!file.exists() || !other.exists())
            throw OVException(kExchange + QStringLiteral("both files to be exchanged must exist"));
        const platform::FileExchange::Result result = platform::FileExchange::exchange(file, other);
        switch (result.outcome) {
        case platform::FileExchange::Outcome::Exchanged:
            return;
        case platform::FileExchange::Outcome::Unsupported:
            if (!bludgeon)
                throw OVException(kExchange +
                                  QStringLiteral("this platform doesn't support atomic exchanges. Consider "
                                                 "adding the bludgeon parameter."));
            break;
        case platform::FileExchange::Outcome::Failed:
            if (!bludgeon)
                throw OVException(
                    kExchange +
                    QStringLiteral("Trouble performing exchangedata(): error #%1").arg(result.error));
            break;
        }
        // Reached only with bludgeon, after an unsupported or failed exchange.
        BludgeoningExchangeWith(file, other);
    } catch (OVException& error) {
        // Sets every OVException leaving here to Developer level, those from the three moves
        // included; the bare throw rethrows the same object.
        error.setLevel(OVLogLevel::Developer);
        throw;
    }
}

void BludgeoningExchangeWith(const FolderItem& file, const FolderItem& other)
{
    const FolderItem swap = freeSwapItem(file);
    FolderItem first = file;
    // Step one moves file to the swap name; from here on, first is used as the item at that name.
    if (!first.moveTo(swap))
        raiseMoveFailure(first, swap);
    FolderItem second = other;
    // Step two moves other to file's place; if it fails, first is moved back.
    if (!second.moveTo(file)) {
        first.moveTo(file);
        raiseMoveFailure(second, file);
    }
    if (!first.moveTo(other)) {
        // Copied before the undo moves change first, so the error names the item as it was when
        // its move failed.
        const FolderItem failed = first;
        second.moveTo(other);
        first.moveTo(file);
        raiseMoveFailure(failed, other);
    }
}

void deleteRecursively(const FolderItem& file)
{
    std::optional<FolderItem> failed;
    // Names the failed item when removeTree gives one, otherwise the whole tree.
    if (!file.removeTree(&failed))
        throw OVException(QStringLiteral("Unable to delete file ") +
                          FolderItemExtras::ShellSafePath(failed.value_or(file)));
}

QString extension(const FolderItem& file)
{
    // Example: "archive.tar.gz" gives "gz"; for a name with no ".", section -1 is the whole name.
    return file.name().section(QLatin1Char('.'), -1);
}

QString shortName(const FolderItem& file)
{
    const QString name = file.name();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: ".bashrc" has its only dot first, so the answer is "".
    return dot < 0 ? name : name.left(dot);
}

std::optional<FolderItem> FileEndingWith(const FolderItem& folder, const QString& suffix)
{
    for (const FolderItem& item : folder.items()) {
        // Matches against the whole path and is case-sensitive, so a suffix may include a folder
        // separator.
        if (item.path().endsWith(suffix))
            return item;
    }
    return std::nullopt;
}

QString fileID(const FolderItem& file)
{
    return file.path();
}

std::optional<FolderItem> GetFolderitemFromFileID(const QString& id)
{
    return OVFolders::folderItemFromUnixPath(id);
}

bool isEmpty(const FolderItem& folder)
{
    const QList<FolderItem> items = folder.items();
    // A single .DS_Store counts as empty only when nothing else is in the folder.
    return items.isEmpty() || (items.size() == 1 && items.front().name() == QLatin1String(".DS_Store"));
}

std::optional<FolderItem> MoveFileSafelyTo(const FolderItem& file, const FolderItem& destination,
                                           const QString& newName)
{
    // Example: "a/b:c" becomes "a-b-c".
    const QString name = withoutPathSeparators(newName.isEmpty() ? file.name() : newName);
    // Linux shows every extension, so a name with a "." always keeps its extension last.
    const QString freeName = firstFreeName(destination, name);
    const FolderItem target = destination.child(freeName);

    // Straight to the new name: a move that fails leaves the original as it was, under its
    // own name. Across file systems moveTo copies, checks the copy and only then deletes.
    FolderItem moving = file;
    moving.moveTo(target);
    // Success is judged by the target existing, not by moveTo's answer.
    if (!target.exists())
        return std::nullopt;
    return target;
}

FolderItem TrashThisFile(const FolderItem& file)
{
    return platform::Trash::moveToTrash(file);
}

} // namespace OVFolderItemExtensions
