#pragma once

#include "core/OVListenerInterface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVariant>
#include <functional>
#include <memory>

class OVModel;

// A check box bound to one Boolean key of a model: it shows the key's value, follows
// changes of the key made anywhere, and while ready for the user writes its own changes to
// the key at once. action runs after every change of its value, from the user or the model.
class PrefCheckBox final : public QCheckBox, public OVListenerInterface {
public:
    PrefCheckBox(const QString& caption, QWidget* parent);

    void bind(std::shared_ptr<OVModel> model, const QString& key);
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

    std::function<void()> action;

private:
    void changed(bool checked);

    std::shared_ptr<OVModel> m_model;
    QString m_key;
    bool m_ready = false;
    bool m_fromModel = false;
};

// A pop-up menu bound to one key of a model. Without row tags its value is the chosen row's
// index; with them, the chosen row's tag (a stored value that matches no tag chooses no
// row). While ready for the user a change of the chosen row writes the value to the key and
// then runs change; a change of the key in the model moves the choice.
class PrefPopup final : public QComboBox, public OVListenerInterface {
public:
    explicit PrefPopup(QWidget* parent);

    void setValues(const QStringList& captions);
    void setRowTags(const QVariantList& tags);
    QVariant rowTag(int row) const;
    QVariant value() const;

    void bind(std::shared_ptr<OVModel> model, const QString& key);
    bool isReady() const { return m_ready; }
    void handleOVEvent(const OVEvent& event, OVBroadcasterInterface* broadcaster) override;

    std::function<void()> change;

private:
    void show(const QVariant& stored);
    void chosen(int row);

    std::shared_ptr<OVModel> m_model;
    QString m_key;
    QVariantList m_tags;
    bool m_ready = false;
    bool m_fromModel = false;
};
