#pragma once

#include "online/SoftwareIncompatibility.h"

// An entry of the incompatibility list that the application server sends, detected by the
// test the list names.
class RemoteIncompatibility final : public SoftwareIncompatibility {
public:
    double startVersion = 0;
    double endVersion = 0;
    QString method;
    QString method_param;

    void setDate(const QDateTime& date) { myDate = date; }
    void setDescription(const QString& text) { myDescription = text; }
    void setInstructions(const QString& text) { myInstructions = text; }
    void setName(const QString& text) { myName = text; }
    void setSymptoms(const QString& text) { mySymptoms = text; }
    // Only a web address (http, https) is kept: anything else the server sends would be
    // handed to the system's opener. The label still shows.
    void setUrl(const QString& text);
    void setUrlLabel(const QString& text) { myURLLabel = text; }

protected:
    bool detectIncompatibility() override;
    bool canBeFixed() override { return false; }
};
