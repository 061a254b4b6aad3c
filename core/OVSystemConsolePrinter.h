#pragma once

#include "core/OVLogEventHandler.h"
#include "platform/FolderItem.h"
#include "platform/TextOutputStream.h"

#include <memory>
#include <mutex>
#include <optional>

// The sink that appends every entry to the application's log file, moving a full file
// into "Old Logs", and copies warnings and errors to the system console.
class OVSystemConsolePrinter final : public OVLogEventHandler {
public:
    static constexpr qint64 kMaximumLogLength = 256000;
    static constexpr int kRotatedFilesKept = 7;

    // useRootLog names the system-wide log folder on the original platform; here there is
    // only the user's, so both answers lead to it.
    explicit OVSystemConsolePrinter(bool useRootLog = false);

    // Writes one line, rotating first when it would take the file above the limit.
    // A line that cannot be written is lost and not counted.
    void writeLogLine(const QString& line);
    void rotateLogs();
    qint64 logLength();

protected:
    QString myName() const override { return QStringLiteral("SystemConsolePrinter"); }
    void report(const OVLogEntry& entry) override;

    platform::FolderItem consoleFile();
    platform::FolderItem currentLogFile() const;
    platform::FolderItem orvelleLogsFolder(bool useRoot) const;
    platform::FolderItem oldLogsFolder() const;
    platform::TextOutputStream& outputStream();
    void writeToOSXConsole(const OVLogEntry& entry);

private:
    void renumberRotatedFiles(const platform::FolderItem& folder);
    void dropCurrentFile();

    bool useRootLog = false;
    std::mutex myLock;
    std::optional<platform::FolderItem> myConsoleFile;
    qint64 myLogLength = 0;
    std::unique_ptr<platform::TextOutputStream> myTextOutputStream;
};
