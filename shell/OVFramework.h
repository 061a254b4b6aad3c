#pragma once

#include <QString>

#include <memory>

class OVUninstaller;

// The application's identity: its name, its publisher and the uninstaller attached at
// launch. Folders, files and log lines are named after it.
class OVFramework final {
public:
    OVFramework() = default;

    // "Unknown App" while no name is stored.
    QString name() const;
    void setName(const QString& name) { m_name = name; }
    // "Orvelle Media" while no publisher is stored.
    QString publisherName() const;
    void setPublisherName(const QString& name) { m_publisherName = name; }

    std::shared_ptr<OVUninstaller> uninstaller() const { return m_uninstaller; }
    void setUninstaller(std::shared_ptr<OVUninstaller> uninstaller) { m_uninstaller = std::move(uninstaller); }

private:
    QString m_name = QStringLiteral("Unknown Application");
    QString m_publisherName;
    std::shared_ptr<OVUninstaller> m_uninstaller;
};
