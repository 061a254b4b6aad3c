#pragma once

#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;

namespace platform {

// The framework's printer setup: the chosen paper, orientation and margins, kept as data
// that can be written out as one text and read back, handed to a printer before printing,
// and chosen by the user in the page-setup dialog.
class PageSetup final {
public:
    // Starts from the printing system's default page.
    PageSetup();

    const QPageLayout& pageLayout() const { return m_layout; }
    void setPageLayout(const QPageLayout& layout) { m_layout = layout; }

    // The setup as text: "key=value" lines for the paper, the orientation and the margins
    // in points.
    QString toText() const;
    // Reads a text made by toText. A text that holds no valid page leaves the setup as it was
    // and answers false; keys it does not know are skipped.
    bool setFromText(const QString& text);

    void applyTo(QPrinter& printer) const;
    void takeFrom(const QPrinter& printer);

    // Runs the page-setup dialog, as a sheet over the parent window when one is given. True
    // when the user confirmed it; the setup then holds the choice. Cancel changes nothing.
    bool showDialog(QWidget* parent = nullptr);

private:
    QPageLayout m_layout;
};

} // namespace platform
