#pragma once

#include "online/RemoteIncompatibility.h"
#include "online/XmlReader.h"

#include <memory>
#include <vector>

// Downloads the incompatibility list and reads it into records: making a parser either
// yields the list or raises.
class IncompatibilityParser final : public XmlReader {
public:
    IncompatibilityParser();
    // Reads a list that is already here; raises as the constructor does.
    explicit IncompatibilityParser(const QString& reply);

    const std::vector<std::shared_ptr<RemoteIncompatibility>>& remoteIncompatibilities() const
    {
        return myRemoteIncompatibilities;
    }

    static QString problem();

protected:
    void StartDocument() override;
    void StartElement(const QString& name, const XmlAttributeList& attributes) override;
    void Characters(const QString& text) override;
    void EndElement(const QString& name) override;

private:
    void read(const QString& reply);
    [[noreturn]] static void raiseXMLError();
    RemoteIncompatibility& current() const;

    std::shared_ptr<RemoteIncompatibility> currentIncompatibility;
    QString currentString;
    std::vector<std::shared_ptr<RemoteIncompatibility>> myRemoteIncompatibilities;
};
