#pragma once

#include "online/IncompatibilityModule.h"
#include "platform/ListBox.h"

#include <functional>

// The list of detected incompatibilities: one row per entry, its text the software's name,
// new entries in bold. A change of selection raises ShowDetails with the selected entry.
class IncompatibilityList final : public platform::ListBox {
public:
    explicit IncompatibilityList(QWidget* parent = nullptr);

    std::function<void(const std::shared_ptr<SoftwareIncompatibility>&)> ShowDetails;

    void setIncompatibilities(const IncompatibilityList_t& entries);
    std::shared_ptr<SoftwareIncompatibility> entry(int row) const;

protected:
    void onSelectionChange() override;
    // A new entry's name is drawn in bold.
    bool onCellTextPaint(QPainter& g, const QSize& size, int row, int column, int x, int y) override;

private:
    IncompatibilityList_t m_entries;
};
