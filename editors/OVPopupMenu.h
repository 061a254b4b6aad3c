#pragma once

#include "editors/OVModelEditorInterface.h"

#include <QComboBox>
#include <QStringList>
#include <functional>

namespace platform {
class ControlLifecycle;
}

// The bound pop-up menu: its value is the selected row's position, or, once setRowTags has
// run, the selected row's tag, so that what is stored does not change when rows move.
// Separators are rows of their own; tags live in the rows' item data.
class OVPopupMenu final : public QComboBox, public OVModelEditorInterface {
public:
    explicit OVPopupMenu(QWidget* parent = nullptr);
    ~OVPopupMenu() override;

    std::function<void()> onOpen;
    std::function<void()> onClose;
    // A change of the selection while the pop-up is ready for the user; after the commit.
    std::function<void()> onChange;

    QVariant OVValue() override;
    void setOVValue(const QVariant& value) override;
    QWidget* editorWidget() const override { return const_cast<OVPopupMenu*>(this); }
    platform::ControlLifecycle& lifecycle() { return *m_life; }

    // Appends a row per text; "-" appends a separator.
    void setValues(const QStringList& values);
    // Tags rows from the first, as far as both the rows and the tags go; from then on the
    // value is the selected row's tag.
    void setRowTags(const QVariantList& tags);
    bool usesRowTags() const { return useRowTags; }
    QVariant rowTag(int row) const;

private:
    int rowOfTag(const QVariant& value) const;

    platform::ControlLifecycle* m_life = nullptr;
    bool useRowTags = false;
};
