#pragma once

#include <QString>

// The application's name and its publisher's, from which core derives its folders, its log
// file and its log lines. The process has one; the framework names it at launch.
class AppIdentity final {
public:
    explicit AppIdentity(QString name = QStringLiteral("Unknown Application")) : myAppName(std::move(name)) {}

    // "Unknown Application" until the program names itself; never empty: "Unknown App" when
    // the stored name is empty.
    QString name() const;
    void setName(const QString& name) { myAppName = name; }
    // Never empty: "Orvelle Media" while no publisher is stored.
    QString publisherName() const;
    void setPublisherName(const QString& name) { myPublisherName = name; }

    // The identity of the running program, made on first use.
    static AppIdentity& ofProcess();

private:
    QString myAppName;
    QString myPublisherName;
};
